#pragma once

#include "AmqpMessage.h"

#include <QDateTime>

#include <optional>

// Handles the messages of the display's queue (the bus messages: context updates, ping tasks,
// configuration updates). ServiceRabbit hands it every delivery; the implementation is registered in the
// service registry as BusMessageHandler.
class BusMessageHandler {
public:
    // Larger bodies are dropped unread by the broker client; a context with a long order is a few tens of
    // kilobytes.
    static constexpr qsizetype maxBodyBytes = 1024 * 1024;

    virtual ~BusMessageHandler() = default;

    // One delivered message, on the GUI thread, in delivery order, each before the next. Must not throw:
    // a bad message is logged and dropped, consumption goes on.
    virtual void onMessage(const AmqpMessage& message) = 0;
    // Reads bodies ahead on the broker client's worker thread (its result reaches onMessage as the message's
    // readAhead); empty when onMessage reads each body itself.
    virtual AmqpBodyReader bodyReader() const { return {}; }
    // Listening starts or the link recovers: the next context is accepted whatever its "created_at"
    // (the remembered creation time of the last applied context is forgotten).
    virtual void forgetPrevCreatedAt() = 0;
    // The "created_at" of the last context applied from the bus since it was last forgotten.
    virtual std::optional<QDateTime> lastAppliedCreatedAt() const { return std::nullopt; }
};
