#pragma once

#include "LogEvent.h"

#include <chrono>

// Formats one event as one line: "2026-03-01 14:05:09.123456 [I] message  ERROR: error".
class SupportPrinter {
public:
    static QString formatLine(const LogEvent& event);
    static QString formatTime(std::chrono::system_clock::time_point time);
};
