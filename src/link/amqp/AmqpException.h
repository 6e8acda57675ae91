#pragma once

#include <QMetaType>
#include <QString>

#include <stdexcept>

// A failure of the broker client, sorted by what failed.
class AmqpException : public std::runtime_error {
public:
    enum class Kind {
        ConnectionFailed, // the connection could not be opened (socket, handshake, login)
        Connection, // an open connection failed or the broker closed it
        Channel, // the broker closed the channel (for example a queue that does not exist)
        Fatal, // the client cannot go on (protocol or library failure)
        Heartbeat, // nothing arrived from the broker for too long: the connection is dead
    };

    AmqpException(Kind kind, const QString& message);
    AmqpException() : AmqpException(Kind::Fatal, QString()) { }

    Kind kind() const { return _kind; }
    QString message() const { return _message; }
    // The kind's name, ": " and the message.
    QString toString() const;
    static QString kindName(Kind kind);

private:
    Kind _kind;
    QString _message;
};

Q_DECLARE_METATYPE(AmqpException)
