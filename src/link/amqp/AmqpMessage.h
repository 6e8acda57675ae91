#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <any>
#include <functional>

// Reads a message body on the client's worker thread as the delivery arrives, so that the GUI thread gets
// it ready to use. It runs on another thread than its owner: it must touch nothing the GUI thread uses
// and must not throw (a body it cannot read is a result like any other).
using AmqpBodyReader = std::function<std::any(const QByteArray& body)>;

// One message delivered to a consumer.
struct AmqpMessage {
    QByteArray body;
    QString consumerTag;
    QString exchange;
    QString routingKey;
    QString contentType;
    quint64 deliveryTag = 0;
    bool redelivered = false;
    // The size the broker announced for a body over the client's limit, which was read off the connection
    // without being kept (body is then empty); 0 for a kept body.
    qint64 droppedBodyBytes = 0;
    // What the client's body reader made of the body; empty without a reader.
    std::any readAhead;

    QString bodyText() const { return QString::fromUtf8(body); }
};

Q_DECLARE_METATYPE(AmqpMessage)
