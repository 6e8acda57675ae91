#pragma once

#include "Json.h"

#include <optional>

// The records of the terminals service's connect call.

// One fact about the display and its terminal, sent with connect ("Device.os" = "windows", ...).
struct Attribute {
    QString key;
    QString value;

    Json toJson() const;
};

// The body of connect.
struct ConnectData {
    QList<Attribute> attributes;

    Json toJson() const;
};

// The message broker account issued to the display. Every key is required.
struct RabbitMQConfig {
    QString user;
    QString password;
    QString vhost;
    QString host;
    QString port; // as text

    // Also registers the password with the log mask, in place of the previous account's.
    static RabbitMQConfig fromJson(const Json& json);
    Json toJson() const;
};

// Configuration values of the terminal; each is written only when present.
struct TerminalConfigData {
    std::optional<qint64> sessionTimeoutMinutes;
    std::optional<QString> settingsPin;

    static TerminalConfigData fromJson(const Json& json);
    Json toJson() const;
};

struct TerminalConfig {
    std::optional<TerminalConfigData> data; // absent or null: no configuration values

    static TerminalConfig fromJson(const Json& json);
    Json toJson() const;
};

// The answer of connect. Every key is required; "attributes" and "tasks" are kept as sent.
struct ConnectResponse {
    QString id;
    qint64 number = 0;
    RabbitMQConfig rabbitMqConfig;
    TerminalConfig config;
    Json attributes = Json::array();
    Json tasks = Json::array();

    static ConnectResponse fromJson(const Json& json);
    Json toJson() const;
    // A copy that carries another terminal configuration.
    ConnectResponse withConfig(TerminalConfig newConfig) const;
};
