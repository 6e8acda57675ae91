/*
 * Buffers events up to a limit: with 1000 and 0.1, event 1001 drops the oldest 101, leaving 900.
 */
#include "LimitedConsoleOutput.h"

LimitedConsoleOutput::LimitedConsoleOutput(int maxEvents, double trimFactor)
    : _maxEvents(maxEvents), _keepAfterTrim(maxEvents - static_cast<int>(maxEvents * trimFactor))
{
}

void LimitedConsoleOutput::output(const OutputEvent& event)
{
    _buffer.append(event);
    if (_buffer.size() > _maxEvents)
        _buffer.remove(0, _buffer.size() - _keepAfterTrim);
}
