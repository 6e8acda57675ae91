#pragma once

#include "BusMessageHandler.h"
#include "JsonDocument.h"
#include "RabbitRecords.h"

#include <QByteArray>
#include <QDateTime>

#include <exception>
#include <memory>
#include <optional>

// Handles every message the broker delivers on the display's queue, one at a time and completely before
// the next: checks that it is addressed to this display and its paired terminal, keeps context updates
// in a sane time order, and applies configuration updates, contexts and ping tasks. Nothing escapes:
// a message that cannot be read is logged, counted and dropped, so consumption never stops.
class RabbitMessageHandler : public BusMessageHandler {
public:
    // The ignore reasons, as counted by the health monitor.
    static constexpr auto ignoredWrongAddress = "несовпадение_terminal_или_component";
    static constexpr auto ignoredOtherTerminal = "несовпадение_payload_terminal";
    static constexpr auto ignoredFromFuture = "createdAt_из_будущего";
    static constexpr auto ignoredOld = "старое_сообщение";
    static constexpr auto ignoredUnsupportedMethod = "неподдерживаемый_метод";

    // A body read into its records, or the reason it cannot be, with the text the log shows of it.
    // Reading needs no service and touches no shared state, so it can run on any thread.
    struct ReadMessage {
        QString shownBody;
        std::optional<RabbitMessage> message;
        std::exception_ptr failure;
    };
    // A body over maxBodyBytes (also one the client dropped unread, of droppedBodyBytes) is refused.
    static std::shared_ptr<const ReadMessage> read(const QByteArray& body, qint64 droppedBodyBytes = 0);

    // Uses the message's body as read ahead on the broker client's thread when there is one.
    void onMessage(const AmqpMessage& message) override;
    void onMessage(const QByteArray& body);
    AmqpBodyReader bodyReader() const override;

    // "created_at" of the last applied context. The broker service forgets it whenever listening starts
    // and at each recovery, so the first context after a reconnect is always applied.
    const std::optional<QDateTime>& prevCreatedAt() const { return _prevCreatedAt; }
    void forgetPrevCreatedAt() override { _prevCreatedAt.reset(); }
    std::optional<QDateTime> lastAppliedCreatedAt() const override { return _prevCreatedAt; }

private:
    void handle(const ReadMessage& read);
    void apply(const RabbitMessage& message);
    void applyContext(const CreateTaskData& task);
    // The text the log shows of a body: credentials and the guest's data masked (SensitiveData), at most
    // shownBodyChars characters.
    static QString shownBody(const JsonNode& root, const QByteArray& body);
    static QString shownUnreadBody(const QByteArray& body);
    static bool hasMaskedKey(const JsonNode& value);

    std::optional<QDateTime> _prevCreatedAt;
};
