#pragma once

// Administration and publishing on the test broker with the administrator account, straight through
// rabbitmq-c and synchronous: the tests' own view of the broker, independent of the client under test.

#include "TestBroker.h"

#include <QByteArray>
#include <QString>

#include <amqp.h>
#include <amqp_tcp_socket.h>

namespace testsupport {

class BrokerAdmin {
public:
    BrokerAdmin() = default;
    ~BrokerAdmin() { disconnect(); }
    BrokerAdmin(const BrokerAdmin&) = delete;
    BrokerAdmin& operator=(const BrokerAdmin&) = delete;

    bool connect(int port = TestBroker::port())
    {
        disconnect();
        _connection = amqp_new_connection();
        amqp_socket_t* socket = amqp_tcp_socket_new(_connection);
        if (!socket || amqp_socket_open(socket, "127.0.0.1", port) != AMQP_STATUS_OK) {
            disconnect();
            return false;
        }
        const QByteArray password = TestBroker::adminPassword().toUtf8();
        const amqp_rpc_reply_t login = amqp_login(_connection, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN,
            TestBroker::adminUser, password.constData());
        if (login.reply_type != AMQP_RESPONSE_NORMAL) {
            disconnect();
            return false;
        }
        return openChannel();
    }

    void disconnect()
    {
        if (!_connection)
            return;
        amqp_connection_close(_connection, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(_connection);
        _connection = nullptr;
    }

    bool declareQueue(const QString& name)
    {
        const QByteArray queue = name.toUtf8();
        amqp_queue_declare(_connection, 1, bytes(queue), 0, /*durable*/ 1, 0, 0, amqp_empty_table);
        return succeeded();
    }

    bool deleteQueue(const QString& name)
    {
        const QByteArray queue = name.toUtf8();
        amqp_queue_delete(_connection, 1, bytes(queue), 0, 0);
        return succeeded();
    }

    // The consumers of the queue, or -1 when it does not exist.
    int consumerCount(const QString& name)
    {
        const amqp_queue_declare_ok_t* ok = declarePassive(name);
        return ok ? int(ok->consumer_count) : -1;
    }

    // The messages ready in the queue, or -1 when it does not exist.
    int messageCount(const QString& name)
    {
        const amqp_queue_declare_ok_t* ok = declarePassive(name);
        return ok ? int(ok->message_count) : -1;
    }

    // Through the default exchange straight to the queue.
    bool publish(const QString& queue, const QByteArray& body)
    {
        const QByteArray routingKey = queue.toUtf8();
        amqp_basic_properties_t properties;
        properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG;
        properties.content_type = amqp_cstring_bytes("application/json");
        return amqp_basic_publish(
                   _connection, 1, amqp_empty_bytes, bytes(routingKey), 0, 0, &properties, bytes(body))
            == AMQP_STATUS_OK;
    }

private:
    // What the broker says of an existing queue; nullptr when it does not exist.
    const amqp_queue_declare_ok_t* declarePassive(const QString& name)
    {
        const QByteArray queue = name.toUtf8();
        const amqp_queue_declare_ok_t* ok
            = amqp_queue_declare(_connection, 1, bytes(queue), /*passive*/ 1, 0, 0, 0, amqp_empty_table);
        return succeeded() ? ok : nullptr;
    }

    static amqp_bytes_t bytes(const QByteArray& data)
    {
        return amqp_bytes_t{size_t(data.size()), const_cast<char*>(data.constData())};
    }

    bool openChannel()
    {
        amqp_channel_open(_connection, 1);
        return amqp_get_rpc_reply(_connection).reply_type == AMQP_RESPONSE_NORMAL;
    }

    // A failed call closes the channel on the broker's side: acknowledge and open it again.
    bool succeeded()
    {
        const amqp_rpc_reply_t reply = amqp_get_rpc_reply(_connection);
        if (reply.reply_type == AMQP_RESPONSE_NORMAL)
            return true;
        if (reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION
            && reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            amqp_channel_close_ok_t closeOk{};
            amqp_send_method(_connection, 1, AMQP_CHANNEL_CLOSE_OK_METHOD, &closeOk);
            openChannel();
        }
        return false;
    }

    amqp_connection_state_t _connection = nullptr;
};

} // namespace testsupport
