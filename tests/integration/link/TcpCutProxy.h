#pragma once

// A TCP proxy on loopback that can stop forwarding without closing anything: both sides of the connections
// it carries keep them open and hear nothing more, as with a cable pulled out somewhere on the way.
// Connections made after the cut are carried normally. It can also drop its connections at once, as a broker
// or a firewall that resets them.

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace testsupport {

class TcpCutProxy : public QObject {
public:
    explicit TcpCutProxy(quint16 targetPort) : _targetPort(targetPort)
    {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = _server.nextPendingConnection())
                pair(client);
        });
    }

    quint16 port() const { return _server.serverPort(); }
    int connections() const { return _connections; }
    // From now on nothing passes on the present connections, in either direction; sockets stay open.
    void cut() { ++_cuts; }
    // Resets every present connection on both sides.
    void drop()
    {
        for (const QPointer<QTcpSocket>& socket : std::exchange(_sockets, {}))
            if (socket)
                socket->abort();
    }

private:
    void pair(QTcpSocket* client)
    {
        ++_connections;
        auto* upstream = new QTcpSocket(client);
        client->setParent(this);
        _sockets << client << upstream;
        upstream->connectToHost(QHostAddress::LocalHost, _targetPort);
        const int cutsAtStart = _cuts;
        const auto isCut = [this, cutsAtStart] { return _cuts != cutsAtStart; };
        const auto forward = [isCut](QTcpSocket* from, QPointer<QTcpSocket> to) {
            if (isCut() || !to)
                return; // left unread: the data stays in the buffers
            to->write(from->readAll());
        };
        QObject::connect(
            client, &QTcpSocket::readyRead, this, [client, upstream, forward] { forward(client, upstream); });
        QObject::connect(upstream, &QTcpSocket::connected, this,
            [client, upstream, forward] { forward(client, upstream); });
        QObject::connect(upstream, &QTcpSocket::readyRead, this,
            [client, upstream, forward] { forward(upstream, client); });
        // The proxy is the context of every connection: while it is destroyed, the sockets it deletes must
        // not call back into it.
        QObject::connect(client, &QTcpSocket::disconnected, this, [isCut, upstream] {
            if (!isCut())
                upstream->disconnectFromHost();
        });
        QObject::connect(upstream, &QTcpSocket::disconnected, this, [isCut, client] {
            if (!isCut())
                client->disconnectFromHost();
        });
    }

    quint16 _targetPort;
    QTcpServer _server;
    int _cuts = 0;
    int _connections = 0;
    QList<QPointer<QTcpSocket>> _sockets;
};

} // namespace testsupport
