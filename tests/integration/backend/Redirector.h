#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace testsupport {

// Answers every request with a 307 to the same path at another address (a misconfigured proxy, a
// hijacked name): what a client that followed it would send there shows at the target.
class Redirector : public QTcpServer {
public:
    explicit Redirector(QUrl target) : _target(std::move(target))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    const bool answered = received->contains("\r\n\r\n");
                    *received += socket->readAll();
                    if (!answered && received->contains("\r\n\r\n"))
                        answer(socket, received->split(' ').value(1));
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return QTcpServer::listen(QHostAddress::LocalHost); }
    QString url() const { return QString("http://127.0.0.1:%1").arg(serverPort()); }
    int served() const { return _served; }

private:
    void answer(QTcpSocket* socket, const QByteArray& path)
    {
        ++_served;
        socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + _target.toEncoded() + path
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QUrl _target;
    int _served = 0;
};

} // namespace testsupport
