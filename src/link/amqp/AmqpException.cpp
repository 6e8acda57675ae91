/*
 * Builds the exception's text from its kind and message, and names the kinds.
 */
#include "AmqpException.h"

// what() carries the kind's name, message() does not: Kind::Channel with "no open channel" gives
// "AmqpChannelException: no open channel".
AmqpException::AmqpException(Kind kind, const QString& message)
    : std::runtime_error((kindName(kind) + QStringLiteral(": ") + message).toStdString())
    , _kind(kind)
    , _message(message)
{
}

QString AmqpException::toString() const
{
    return QString::fromStdString(what());
}

QString AmqpException::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionFailed:
        return QStringLiteral("AmqpConnectionFailedException");
    case Kind::Connection:
        return QStringLiteral("AmqpConnectionException");
    case Kind::Channel:
        return QStringLiteral("AmqpChannelException");
    case Kind::Fatal:
        return QStringLiteral("AmqpFatalException");
    case Kind::Heartbeat:
        return QStringLiteral("AmqpHeartbeatFailedException");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("AmqpException");
}
