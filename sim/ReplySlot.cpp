/*
 * Wraps a server responder so that at most one reply is written through it, however many copies of
 * the slot exist. Sending and dropping both set the shared answered flag, and whichever comes
 * first wins.
 */
#include "ReplySlot.h"

#include <QMetaEnum>

ReplySlot::ReplySlot(QHttpServerResponder&& responder, QTcpSocket* socket)
    : _state(std::make_shared<State>(State{std::move(responder), socket}))
{
}

bool ReplySlot::isOpen() const
{
    // The guarded pointer turns null when the socket is destroyed, so a late timer can still ask.
    return !_state->answered && _state->socket && _state->socket->state() == QAbstractSocket::ConnectedState;
}

void ReplySlot::send(const HttpReply& reply)
{
    if (!isOpen())
        return;
    _state->answered = true;
    QHttpServerResponder& r = _state->responder;
    // The responder's convenience writers take a fixed initializer list of headers; write piece by piece.
    r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (!reply.contentType.isEmpty())
        r.writeHeader("Content-Type", reply.contentType);
    for (const auto& [name, value] : reply.headers)
        r.writeHeader(name, value);
    r.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    r.writeBody(reply.body);
}

void ReplySlot::drop()
{
    _state->answered = true;
    if (_state->socket)
        _state->socket->abort();
}

bool ReplySlot::isWritableStatus(int status)
{
    // A number outside the enum has no key name.
    return QMetaEnum::fromType<QHttpServerResponder::StatusCode>().valueToKey(status) != nullptr;
}
