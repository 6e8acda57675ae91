#pragma once

#include "HttpMessage.h"
#include "ReplySlot.h"

#include <QAbstractHttpServer>

#include <functional>

// One listener (plain or TLS). Every request is handed to one handler together with its reply slot;
// the handler answers at once, later, or never.
class SimHttpServer : public QAbstractHttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, ReplySlot)>;

    SimHttpServer(QString portLabel, Handler handler, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QString _portLabel;
    Handler _handler;
};
