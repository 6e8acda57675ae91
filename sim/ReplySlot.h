#pragma once

#include "HttpMessage.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

// The pending answer to one request. Copies share the same answer, so it can wait in a timer or a
// list (delayed and hanging replies). Answering twice, or after the client went away, does nothing.
class ReplySlot {
public:
    ReplySlot(QHttpServerResponder&& responder, QTcpSocket* socket);

    void send(const HttpReply& reply);
    // Closes the connection without an answer.
    void drop();
    bool isOpen() const;

    // Whether the server can write this status line (the server library knows a fixed set).
    static bool isWritableStatus(int status);

private:
    struct State {
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
        bool answered = false;
    };
    std::shared_ptr<State> _state;
};
