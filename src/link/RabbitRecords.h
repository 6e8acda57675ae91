#pragma once

#include "AppContext.h"
#include "ConnectRecords.h"
#include "Json.h"

#include <QDateTime>

#include <optional>

// The bodies of the messages the broker delivers on the display's queue.

// A task the terminals service created for the display ("create_task"). Text keys that are missing or
// null read as empty; a value of another type fails the read.
struct CreateTaskData {
    static constexpr auto methodGsUpdateContext = "gs_update_context";
    static constexpr auto methodGuestScreenPing = "guest_screen_ping";

    QString id;
    QString terminalId;
    QString componentKey;
    qint64 relativeExpiration = 0;
    QString method;
    // The display context of "gs_update_context" (all defaults when the payload is missing, empty or
    // not an object); other tasks keep their payload as sent (a context task leaves it null).
    AppContext context;
    Json payload;
    // When the POS created the context; a text that is not a date fails the read.
    std::optional<QDateTime> createdAt;

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static CreateTaskData fromJson(const Node& json);
    Json toJson() const;

    bool isGsUpdateContext() const { return method == QLatin1String(methodGsUpdateContext); }
    bool isGuestScreenPing() const { return method == QLatin1String(methodGuestScreenPing); }
};

// A new terminal configuration for one component ("update_config"). Every key is required.
struct UpdateConfigData {
    QString terminalId;
    QString key;
    TerminalConfigData data;

    static UpdateConfigData fromJson(const Json& json);
    Json toJson() const;
};

// The envelope of every message: "method" and "data", both required.
struct RabbitMessage {
    static constexpr auto methodUpdateConfig = "update_config";
    static constexpr auto methodCreateTask = "create_task";

    QString method;
    std::optional<CreateTaskData> task; // "create_task"
    std::optional<UpdateConfigData> config; // "update_config"
    Json data; // as sent, for other methods (null for the two above)

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static RabbitMessage fromJson(const Node& json);
    Json toJson() const;

    bool isConfigUpdate() const { return method == QLatin1String(methodUpdateConfig); }
    bool isGsUpdateContext() const { return task && task->isGsUpdateContext(); }
};
