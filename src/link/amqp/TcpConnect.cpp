/*
 * Tries the addresses a host name resolves to, in the resolver's order, until one accepts a TCP
 * connection. Small wrappers with the same signatures on both platforms hide the differences
 * between Winsock and POSIX sockets, so the connect logic is written once. An attempt starts a
 * non-blocking connect and waits in short polls, between which it looks at the interrupt and at
 * one deadline shared by all addresses. A single address fails quietly with noSocket; the outer
 * function turns the final failure into an exception.
 */
#include "TcpConnect.h"

#include "AmqpException.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <memory>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// How often a connect in progress looks at the interrupt.
constexpr int interruptCheckMs = 50;

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket noSocket = INVALID_SOCKET;

void closeSocket(Socket socket)
{
    closesocket(socket);
}

bool setNonBlocking(Socket socket)
{
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool isConnectPending()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

int pollWritable(Socket socket, int timeoutMs)
{
    WSAPOLLFD entry{socket, POLLOUT, 0};
    return WSAPoll(&entry, 1, timeoutMs);
}

void startSockets()
{
    // Winsock needs WSAStartup before other socket calls; the static local runs it once, however
    // many connections follow.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
#else
using Socket = int;
constexpr Socket noSocket = -1;

void closeSocket(Socket socket)
{
    ::close(socket);
}

bool setNonBlocking(Socket socket)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    // FD_CLOEXEC keeps programs started through exec from inheriting the socket.
    return flags != -1 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0
        && fcntl(socket, F_SETFD, FD_CLOEXEC) == 0;
}

bool isConnectPending()
{
    return errno == EINPROGRESS;
}

int pollWritable(Socket socket, int timeoutMs)
{
    // A signal that cuts the poll short is not a failure, so the wait starts again.
    pollfd entry{socket, POLLOUT, 0};
    int ready;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready;
}

void startSockets() { }
#endif

AmqpException failed(const QString& message)
{
    return AmqpException(AmqpException::Kind::ConnectionFailed, message);
}

// One address: the connected socket, or noSocket when it refused or did not answer in time.
Socket connectTo(const addrinfo& address, const QDeadlineTimer& deadline, const std::atomic<bool>& interrupted)
{
    Socket socket = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (socket == noSocket)
        return noSocket;
    // Failures past this point must close the socket, since no one else holds it yet.
    const auto giveUp = [&socket] {
        closeSocket(socket);
        return noSocket;
    };
    if (!setNonBlocking(socket))
        return giveUp();
    if (::connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        if (!isConnectPending())
            return giveUp();
        for (;;) {
            if (interrupted)
                return giveUp();
            if (deadline.hasExpired())
                return giveUp();
            // Waits for the shorter of the time left and one slice: 50 ms with 9000 ms left, 20 ms
            // with 20 left. Zero ready means the slice ran out, and the loop checks again.
            const int ready = pollWritable(
                socket, static_cast<int>(std::min<qint64>(deadline.remainingTime(), interruptCheckMs)));
            if (ready < 0)
                return giveUp();
            if (ready > 0)
                break;
        }
        // A failed connect also wakes the poll, so SO_ERROR decides whether the socket is really
        // connected.
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0
            || error != 0)
            return giveUp();
    }
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
    return socket;
}
} // namespace

int openTcpConnection(
    const QString& host, int port, std::chrono::milliseconds timeout, const std::atomic<bool>& interrupted)
{
    startSockets();
    // Started before name resolution, so the time that takes leaves less for the connects.
    const QDeadlineTimer deadline(timeout);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(name.constData(), service.constData(), &hints, &found) != 0 || !found)
        throw failed(QStringLiteral("cannot reach %1:%2: unknown host").arg(host).arg(port));
    // Frees the whole list on return and on the throws below.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    for (const addrinfo* address = found; address; address = address->ai_next) {
        const Socket socket = connectTo(*address, deadline, interrupted);
        if (socket != noSocket)
            return static_cast<int>(socket);
        // An interrupted attempt also comes back as noSocket; without this check the remaining
        // addresses would still be tried.
        if (interrupted)
            throw failed(QStringLiteral("client closed"));
    }
    throw failed(QStringLiteral("cannot reach %1:%2: %3")
                     .arg(host)
                     .arg(port)
                     .arg(deadline.hasExpired() ? QStringLiteral("no answer") : QStringLiteral("refused")));
}
