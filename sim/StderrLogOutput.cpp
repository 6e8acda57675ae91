/*
 * Writes each log event to standard error and flushes it immediately.
 */
#include "StderrLogOutput.h"

#include <cstdio>

void StderrLogOutput::output(const OutputEvent& event)
{
    std::fprintf(stderr, "%s\n", event.text().toLocal8Bit().constData());
    std::fflush(stderr);
}
