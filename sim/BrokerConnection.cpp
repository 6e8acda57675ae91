/*
 * Declares and deletes queues and publishes messages over one AMQP connection with one channel.
 * The connection is opened by the first call that needs it and kept for later ones. A step that
 * fails in a way that leaves its state in doubt closes it and stores the reason in the last error,
 * and the next use opens a new one. All calls block, with the network waits limited by one shared
 * timeout.
 */
#include "BrokerConnection.h"

#include <amqp_tcp_socket.h>

namespace {
constexpr int channel = 1;
// Two seconds, applied to each single wait and not to a whole call.
constexpr timeval timeout{2, 0};

// Copies nothing: the result points into the array, which must outlive the library call. That is
// why the callers keep the UTF-8 name in a local variable.
amqp_bytes_t bytes(const QByteArray& data)
{
    return amqp_bytes_t{size_t(data.size()), const_cast<char*>(data.constData())};
}
} // namespace

BrokerConnection::BrokerConnection(QString host, int port, QString user, QString password)
    : _host(std::move(host)), _port(port), _user(std::move(user)), _password(std::move(password))
{
}

BrokerConnection::~BrokerConnection()
{
    close();
}

bool BrokerConnection::ensureOpen()
{
    // A pointer that is set stands for a connection that went through every step below, since each
    // failed step closes it and sets the pointer back to null. Whether the broker is still there
    // is not tested here; that shows when the next command fails.
    if (_connection)
        return true;
    _connection = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(_connection);
    timeval wait = timeout;
    const int opened = socket ? amqp_socket_open_noblock(socket, _host.toUtf8().constData(), _port, &wait)
                              : AMQP_STATUS_NO_MEMORY;
    if (opened != AMQP_STATUS_OK) {
        _lastError = QStringLiteral("cannot reach the broker at %1:%2: %3")
                         .arg(_host)
                         .arg(_port)
                         .arg(QString::fromUtf8(amqp_error_string2(opened)));
        close();
        return false;
    }
    // Set before the login, so that a broker that accepts the connection but does not answer
    // cannot block the caller for good.
    amqp_set_rpc_timeout(_connection, &wait);
    amqp_set_handshake_timeout(_connection, &wait);
    if (!check(amqp_login(_connection, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, _user.toUtf8().constData(),
                   _password.toUtf8().constData()),
            QStringLiteral("login")))
        return false;
    amqp_channel_open(_connection, channel);
    if (!check(amqp_get_rpc_reply(_connection), QStringLiteral("channel open")))
        return false;
    // Puts the channel in confirm mode. Without it the broker sends no ack for a message, and each
    // publish would wait until the timeout and count as failed.
    amqp_confirm_select(_connection, channel);
    return check(amqp_get_rpc_reply(_connection), QStringLiteral("confirm select"));
}

// Any failure ends the connection: the next call starts afresh instead of sorting out channel states.
bool BrokerConnection::check(const amqp_rpc_reply_t& reply, const QString& what)
{
    if (reply.reply_type == AMQP_RESPONSE_NORMAL)
        return true;
    if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION)
        _lastError = what + QStringLiteral(": ") + QString::fromUtf8(amqp_error_string2(reply.library_error));
    else
        _lastError = what + QStringLiteral(": refused by the broker");
    close();
    return false;
}

bool BrokerConnection::declareQueue(const QString& name)
{
    const QByteArray queue = name.toUtf8();
    // The first attempt may meet a connection that has died since the last call; check then closes
    // it and the second attempt opens a fresh one. A lasting refusal, such as a queue that exists
    // with other properties, fails twice and gives false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureOpen())
            continue;
        amqp_queue_declare(_connection, channel, bytes(queue), 0, /*durable*/ 1, 0, 0, amqp_empty_table);
        if (check(amqp_get_rpc_reply(_connection), QStringLiteral("declare %1").arg(name)))
            return true;
    }
    return false;
}

bool BrokerConnection::deleteQueue(const QString& name)
{
    const QByteArray queue = name.toUtf8();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureOpen())
            continue;
        amqp_queue_delete(_connection, channel, bytes(queue), 0, 0);
        if (check(amqp_get_rpc_reply(_connection), QStringLiteral("delete %1").arg(name)))
            return true;
    }
    return false;
}

BrokerConnection::Published BrokerConnection::publish(const QString& queue, const QByteArray& body)
{
    const QByteArray routingKey = queue.toUtf8();
    amqp_basic_properties_t properties;
    // The library reads only the properties whose flag is set, so the others can stay unset.
    properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG;
    properties.content_type = amqp_cstring_bytes("application/json");
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureOpen())
            continue;
        // The empty exchange is the default one, which routes by queue name. The mandatory flag
        // makes the broker send back a message that no queue takes; without it such a message
        // would be acknowledged like a delivered one.
        const int status = amqp_basic_publish(_connection, channel, amqp_empty_bytes, bytes(routingKey),
            /*mandatory*/ 1, 0, &properties, bytes(body));
        // Once the message is sent, the outcome of the confirm is final. Trying again after a lost
        // confirm could put the same message in the queue twice.
        if (status == AMQP_STATUS_OK)
            return awaitConfirm(queue);
        _lastError
            = QStringLiteral("publish to %1: %2").arg(queue, QString::fromUtf8(amqp_error_string2(status)));
        close();
    }
    return Published::failed;
}

BrokerConnection::Published BrokerConnection::awaitConfirm(const QString& queue)
{
    bool returned = false;
    for (;;) {
        amqp_frame_t frame;
        // Set anew for each frame, so frames that keep arriving can stretch the whole wait beyond
        // two seconds.
        timeval wait = timeout;
        const int status = amqp_simple_wait_frame_noblock(_connection, &frame, &wait);
        if (status != AMQP_STATUS_OK) {
            _lastError = QStringLiteral("publish to %1: no confirm: %2")
                             .arg(queue, QString::fromUtf8(amqp_error_string2(status)));
            close();
            return Published::failed;
        }
        if (frame.frame_type != AMQP_FRAME_METHOD)
            continue;
        switch (frame.payload.method.id) {
        case AMQP_BASIC_RETURN_METHOD: { // comes before the confirm
            amqp_message_t message;
            // The returned message follows as header and body frames; reading it takes them off
            // the connection before the loop goes on to the confirm.
            amqp_read_message(_connection, frame.channel, &message, 0);
            amqp_destroy_message(&message);
            returned = true;
            break;
        }
        case AMQP_BASIC_ACK_METHOD:
            if (returned)
                _lastError = QStringLiteral("publish to %1: unroutable (no such queue)").arg(queue);
            // The broker acknowledges an unroutable message too, so the ack alone does not prove
            // delivery. For a missing queue the return comes first and sets the flag, then the ack
            // arrives and the result is unroutable.
            return returned ? Published::unroutable : Published::routed;
        case AMQP_BASIC_NACK_METHOD:
            _lastError = QStringLiteral("publish to %1: refused by the broker").arg(queue);
            return Published::failed;
        case AMQP_CHANNEL_CLOSE_METHOD:
        case AMQP_CONNECTION_CLOSE_METHOD:
            _lastError = QStringLiteral("publish to %1: the broker closed the channel").arg(queue);
            close();
            return Published::failed;
        default:
            break;
        }
    }
}

void BrokerConnection::close()
{
    if (!_connection)
        return;
    amqp_destroy_connection(_connection);
    // Null lets the next ensureOpen start afresh and makes a second close, such as the
    // destructor's, do nothing.
    _connection = nullptr;
}
