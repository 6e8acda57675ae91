#pragma once

#include "LogOutput.h"

#include <memory>

class ServiceLogSender;

// The logger's output that hands every event to the log shipping service while that exists.
class LogSenderOutput : public LogOutput {
public:
    explicit LogSenderOutput(std::weak_ptr<ServiceLogSender> sender) : _sender(std::move(sender)) { }

    void output(const OutputEvent& event) override;

private:
    std::weak_ptr<ServiceLogSender> _sender;
};
