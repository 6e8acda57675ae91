#pragma once

#include "LogOutput.h"

// Echoes every line at or above a level to standard error (deployments that collect the process
// output; before the logger is registered, the warnings and errors of the early start).
class StderrOutput : public LogOutput {
public:
    // What is echoed before any logger is registered.
    static constexpr LogLevel earlyMinimumLevel = LogLevel::Warning;
    static bool echoesEarly(LogLevel level) { return level >= earlyMinimumLevel; }

    explicit StderrOutput(LogLevel minimum = LogLevel::Trace) : _minimum(minimum) { }

    void output(const OutputEvent& event) override;

private:
    LogLevel _minimum;
};
