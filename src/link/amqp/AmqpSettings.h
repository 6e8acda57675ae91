#pragma once

#include <QString>

#include <chrono>

// How one client reaches the broker.
struct AmqpSettings {
    QString host;
    int port = 5672;
    QString virtualHost = QStringLiteral("/");
    QString user;
    QString password;
    // Sent as the client property "connection_name", so the broker's listings show who is connected.
    QString connectionName;

    // Tries of one connect before it fails, and the wait between them.
    int connectionTries = 5;
    std::chrono::milliseconds waitBetweenTries{1500};
    // 0: the broker's limit is taken during the handshake.
    int channelMax = 0;
    // The client takes the smaller of its own and the broker's value, so it asks for the protocol's usual
    // maximum and ends up with the broker's (RabbitMQ: 131072).
    int frameMax = 131072;
    // The smaller of this and the broker's proposal is used; the connection counts as dead when nothing
    // arrives for two periods (the library's rule), well inside three.
    std::chrono::seconds heartbeat{5};
    // A delivered body larger than this (as its content header announces it) is read off the connection
    // in pieces and dropped, never held whole; the message arrives with droppedBodyBytes set.
    qint64 maxBodyBytes = 1024 * 1024;
    // Socket connect and each request/answer exchange give up after this long.
    std::chrono::milliseconds operationTimeout{10000};
};
