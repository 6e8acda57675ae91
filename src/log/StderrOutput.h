#pragma once

#include "LogOutput.h"

// Echoes every line to standard error (deployments that collect the process output).
class StderrOutput : public LogOutput {
public:
    void output(const OutputEvent& event) override;
};
