#pragma once

// Reading what the code under test logged, from the console output's in-memory buffer (the newest
// 1000 events; see LimitedConsoleOutput).

#include "Logger.h"

#include <QStringList>

#include <chrono>

namespace testsupport {

// The printed text of every buffered event that contains the text, oldest first; with `since`, only
// events logged at or after that instant.
inline QStringList loggedLines(
    const QString& containing = {}, std::chrono::system_clock::time_point since = {})
{
    QStringList lines;
    for (const OutputEvent& event : LoggerRegistry::consoleOutput()->getCash()) {
        if (event.origin.time >= since && event.text().contains(containing))
            lines << event.text();
    }
    return lines;
}

} // namespace testsupport
