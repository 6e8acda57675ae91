#pragma once

#include "LogLevel.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

struct LogEvent {
    LogLevel level = LogLevel::Info;
    QString message;
    std::optional<QString> error;
    std::chrono::system_clock::time_point time = std::chrono::system_clock::now();
};

// What an output receives: the printed lines of one event and the event itself.
struct OutputEvent {
    QStringList lines;
    LogEvent origin;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};
