/*
 * Common interface through which log events reach interchangeable outputs.
 */
#pragma once

#include "LogEvent.h"

class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void output(const OutputEvent& event) = 0;
};
