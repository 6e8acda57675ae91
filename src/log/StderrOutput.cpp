/*
 * Checks the event's level before building its text, then writes that text and a newline.
 */
#include "StderrOutput.h"

#include <cstdio>

void StderrOutput::output(const OutputEvent& event)
{
    if (event.origin.level < _minimum)
        return;
    const QByteArray line = event.text().toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fputc('\n', stderr);
}
