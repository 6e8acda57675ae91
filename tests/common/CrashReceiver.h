/*
 * Listens on a loopback port from construction on, records each request that reaches the envelope
 * route and answers it with the current status. Requests are handled in the event loop, so a test
 * has to keep it turning before it reads them.
 */
#pragma once

// A stand-in for the crash-report service on loopback that keeps what it was sent.

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace testsupport {

inline constexpr auto publicKey = "0123456789abcdef0123456789abcdef";

struct ReceivedRequest {
    QString project;
    QHttpServerRequest::Method method;
    QByteArray authHeader;
    QByteArray contentType;
    QByteArray body;
};

class EnvelopeReceiver {
public:
    EnvelopeReceiver()
    {
        _server.route(
            "/api/<arg>/envelope/", [this](const QString& project, const QHttpServerRequest& request) {
                requests.append({project, request.method(), request.value("X-Sentry-Auth"),
                    request.value("Content-Type"), request.body()});
                return QHttpServerResponse(status);
            });
        // Without a port argument the system picks a free one; 0 means that listening failed.
        port = _server.listen(QHostAddress::LocalHost);
    }

    // For project 42 a client derives the path /api/42/envelope/, which the route above matches.
    QString dsn(const QString& project = QStringLiteral("42")) const
    {
        return QStringLiteral("http://%1@127.0.0.1:%2/%3")
            .arg(QLatin1String(publicKey))
            .arg(port)
            .arg(project);
    }

    quint16 port = 0;
    // Read anew for each request, so a test can change the answer between two sends.
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;
    QList<ReceivedRequest> requests;

private:
    QHttpServer _server;
};

} // namespace testsupport
