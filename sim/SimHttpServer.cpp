/*
 * Turns each request that Qt hands over into the simulator's own HttpRequest and passes it, with a
 * ReplySlot for the answer, to the handler given at construction.
 */
#include "SimHttpServer.h"

#include <QHttpServerRequest>
#include <QMetaEnum>

namespace {
QByteArray methodName(QHttpServerRequest::Method method)
{
    // valueToKey returns null for a number that matches no enumerator, hence the UNKNOWN fallback.
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}
} // namespace

SimHttpServer::SimHttpServer(QString portLabel, Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), _portLabel(std::move(portLabel)), _handler(std::move(handler))
{
}

bool SimHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    HttpRequest converted;
    converted.method = methodName(request.method());
    // Percent-encoding is kept, so a %2F inside a segment is still distinct from a real separator
    // when splitPath runs.
    converted.rawPath = request.url().path(QUrl::FullyEncoded);
    converted.segments = HttpRequest::splitPath(converted.rawPath);
    converted.rawQuery = request.url().query(QUrl::FullyEncoded);
    converted.headers = request.headers();
    converted.body = request.body();
    converted.port = _portLabel;
    converted.remoteAddress = request.remoteAddress();
    _handler(converted, ReplySlot(makeResponder(request, socket), socket));
    return true;
}

void SimHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
    // Unreachable: handleRequest takes every request.
}
