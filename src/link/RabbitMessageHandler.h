#pragma once

#include "BusMessageHandler.h"
#include "RabbitRecords.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

// Handles every message the broker delivers on the display's queue, one at a time and completely before
// the next: checks that it is addressed to this display and its paired terminal, keeps context updates
// in a sane time order, and applies configuration updates, contexts and ping tasks. Nothing escapes:
// a message that cannot be read is logged, counted and dropped, so consumption never stops.
class RabbitMessageHandler : public BusMessageHandler {
public:
    // Larger bodies are refused unread; a context with a long order is a few tens of kilobytes.
    static constexpr qsizetype maxBodyBytes = 1024 * 1024;

    // The ignore reasons, as counted by the health monitor.
    static constexpr auto ignoredWrongAddress = "несовпадение_terminal_или_component";
    static constexpr auto ignoredOtherTerminal = "несовпадение_payload_terminal";
    static constexpr auto ignoredFromFuture = "createdAt_из_будущего";
    static constexpr auto ignoredOld = "старое_сообщение";
    static constexpr auto ignoredUnsupportedMethod = "неподдерживаемый_метод";

    void onMessage(const AmqpMessage& message) override { onMessage(message.body); }
    void onMessage(const QByteArray& body);

    // "created_at" of the last applied context. The broker service forgets it whenever listening starts
    // and at each recovery, so the first context after a reconnect is always applied.
    const std::optional<QDateTime>& prevCreatedAt() const { return _prevCreatedAt; }
    void forgetPrevCreatedAt() override { _prevCreatedAt.reset(); }

private:
    void handle(const QByteArray& body);
    void applyContext(const CreateTaskData& task);
    static QString shownBody(const QByteArray& body);

    std::optional<QDateTime> _prevCreatedAt;
};
