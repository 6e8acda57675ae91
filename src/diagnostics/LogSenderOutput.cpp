/*
 * Hands each event's origin on if the sender still exists.
 */
#include "LogSenderOutput.h"

#include "ServiceLogSender.h"

void LogSenderOutput::output(const OutputEvent& event)
{
    if (const auto sender = _sender.lock())
        sender->addLog(event.origin);
}
