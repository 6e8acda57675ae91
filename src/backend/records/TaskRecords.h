#pragma once

#include "Json.h"

#include <optional>

// The records of the terminals service's tasks.

// The "status" of a task.
namespace TaskStatus {
constexpr int inProcess = 0;
constexpr int done = 1;
constexpr int failed = 2;
} // namespace TaskStatus

// The arguments of a new task.
struct TaskPayload {
    QString terminalId;
    QString deviceName;
    QString componentKey;

    Json toJson() const;
};

// The body of a new task.
struct TaskData {
    static constexpr auto methodSubscribe = "guest_screen_subscribe";
    static constexpr auto methodPing = "guest_screen_ping";
    static constexpr int relativeExpirationSent = 60;

    QString method;
    qint64 relativeExpiration = relativeExpirationSent;
    TaskPayload payload;

    // Subscribes the display (its terminal id, device name and component key) to a POS terminal.
    static TaskData guestScreenSubscribe(
        const QString& terminalId, const QString& deviceName, const QString& componentKey);
    // The ping the display sends to itself to check the whole link; its payload is empty.
    static TaskData guestScreenPing();
    Json toJson() const;
};

// A task as the terminals service reports it. Keys other than "payload" and "result" are required.
struct TaskResponse {
    QString id;
    QString terminalId;
    QString componentKey;
    qint64 relativeExpiration = 0;
    QString method;
    std::optional<Json> payload; // a JSON object
    int status = TaskStatus::inProcess;
    std::optional<Json> result; // any JSON value
    QString updatedAt;
    QString createdAt;

    static TaskResponse fromJson(const Json& json);
    Json toJson() const;
};
