#pragma once

#include "LogOutput.h"

#include <QList>

// Keeps the most recent events in memory for the log viewer; prints nothing.
class LimitedConsoleOutput : public LogOutput {
public:
    explicit LimitedConsoleOutput(int maxEvents = 1000, double trimFactor = 0.1);

    void output(const OutputEvent& event) override;
    QList<OutputEvent> getCash() const { return _buffer; }

private:
    int _maxEvents;
    int _keepAfterTrim;
    QList<OutputEvent> _buffer;
};
