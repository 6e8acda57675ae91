#pragma once

#include "LogOutput.h"

// Prints every log line to standard error (the simulator's console log; standard output carries only
// the ready line).
class StderrLogOutput : public LogOutput {
public:
    void output(const OutputEvent& event) override;
};
