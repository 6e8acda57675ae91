#pragma once

#include "JsonSerializableModel.h"

// The pairing payload: which POS terminal the display is paired with, and the names shown for it.
// Every key is required when reading; keys are written in the order of the fields.

struct Connection : JsonSerializableModel<Connection> {
    static constexpr auto typeName = "Connection";
    QString terminalId; // the POS terminal on the terminals service
    QString componentName; // the component of the POS plug-in that issued the pairing code

    static Connection fromJson(const Json& json);
    Json toJson() const;
};

// A POS item known by id and name (the terminal, the terminal group).
template <class Tag>
struct PosNamedItem : JsonSerializableModel<PosNamedItem<Tag>> {
    static constexpr auto typeName = Tag::typeName;
    QString id;
    QString name;

    static PosNamedItem fromJson(const Json& json);
    Json toJson() const;
};

struct PosTerminalTag {
    static constexpr auto typeName = "PosTerminal";
};
struct PosTerminalGroupTag {
    static constexpr auto typeName = "PosTerminalGroup";
};
using PosTerminal = PosNamedItem<PosTerminalTag>;
using PosTerminalGroup = PosNamedItem<PosTerminalGroupTag>;

struct PosRestaurant : JsonSerializableModel<PosRestaurant> {
    static constexpr auto typeName = "PosRestaurant";
    QString name;
    QString companyName;
    QString address;

    static PosRestaurant fromJson(const Json& json);
    Json toJson() const;
};

struct TerminalInfo : JsonSerializableModel<TerminalInfo> {
    static constexpr auto typeName = "TerminalInfo";
    PosTerminal terminal;
    PosTerminalGroup terminalGroup;
    PosRestaurant restaurant;

    static TerminalInfo fromJson(const Json& json);
    Json toJson() const;
};

// The form of the pairing payload on the command line and inside RootPayload.
struct PayloadData : JsonSerializableModel<PayloadData> {
    static constexpr auto typeName = "PayloadData";
    Connection connection;
    TerminalInfo terminalInfo;

    static PayloadData fromJson(const Json& json);
    Json toJson() const;
};

// The pairing service's answer, and the stored pairing.
struct RootPayload : JsonSerializableModel<RootPayload> {
    static constexpr auto typeName = "RootPayload";
    qint64 secondsLeft = 0; // remaining lifetime of the pairing code
    PayloadData payload;

    static RootPayload fromJson(const Json& json);
    Json toJson() const;
};

extern template struct PosNamedItem<PosTerminalTag>;
extern template struct PosNamedItem<PosTerminalGroupTag>;
