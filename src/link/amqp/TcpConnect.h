#pragma once

#include <QString>

#include <atomic>
#include <chrono>

// Opens a TCP connection for rabbitmq-c in slices short enough that a close of the client is noticed
// within them: the library's own connect waits for its whole time-out, and a host that drops the
// connection requests held a closing client (and its owner) for that long at every try.
//
// Returns a connected non-blocking socket with TCP_NODELAY, as the library makes its own; throws a
// ConnectionFailed AmqpException when no address answers within `timeout`, and when `interrupted` is
// set meanwhile.
int openTcpConnection(const QString& host, int port, std::chrono::milliseconds timeout,
    const std::atomic<bool>& interrupted);
