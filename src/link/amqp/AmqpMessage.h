#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One message delivered to a consumer.
struct AmqpMessage {
    QByteArray body;
    QString consumerTag;
    QString exchange;
    QString routingKey;
    QString contentType;
    quint64 deliveryTag = 0;
    bool redelivered = false;

    QString bodyText() const { return QString::fromUtf8(body); }
};

Q_DECLARE_METATYPE(AmqpMessage)
