/*
 * Takes each request to its answer and decides whether that answer goes out now, later or not at
 * all. Service calls get a log record first, whose sequence number then ties the fault and the
 * final status to it. Admin calls skip both the log and the faults, so a test can still steer the
 * simulator while faults are active.
 */
#include "RequestDispatcher.h"

#include "FaultInjector.h"
#include "Log.h"
#include "RequestLog.h"
#include "Router.h"

#include <QTimer>

namespace {
bool isAdminPath(const QString& path)
{
    // The slash in the prefix keeps a path such as "/administrator" among the service calls.
    return path == QLatin1String("/admin") || path.startsWith(QLatin1String("/admin/"));
}

QString describe(const HttpRequest& request)
{
    return QString::fromLatin1(request.method) + QLatin1Char(' ') + request.rawPath;
}
} // namespace

RequestDispatcher::RequestDispatcher(
    const Router& services, const Router& admin, RequestLog& log, FaultInjector& faults, QObject* parent)
    : QObject(parent), _services(services), _admin(admin), _log(log), _faults(faults)
{
}

void RequestDispatcher::dispatch(const HttpRequest& request, ReplySlot slot)
{
    if (isAdminPath(request.rawPath)) {
        if (!_admin.dispatch(request, [slot](const HttpReply& reply) mutable { slot.send(reply); }))
            slot.send(HttpReply::json(404, Json{{"error", "no such admin call"}}));
        return;
    }
    const int seq = _log.record(request);
    const auto fault = _faults.take(request);
    if (fault)
        _log.setFault(seq, fault->modeName());
    if (fault && fault->mode == Fault::Mode::Hang) {
        // Slots whose client has gone are removed before each new one is added, so the list does
        // not collect dead connections.
        _hanging.removeIf([](const ReplySlot& hanging) { return !hanging.isOpen(); });
        _hanging.append(slot);
        logI(describe(request) + QStringLiteral(" hangs (fault)"));
        return;
    }
    // A delayed call is handled at once; only its answer waits.
    const HttpReply reply = fault && fault->mode == Fault::Mode::Fail
        ? fault->failureReply()
        : _services.route(request).value_or(
            HttpReply::serviceError(404, "not_found", QStringLiteral("Not Found")));
    if (!fault || fault->delayMs == 0) {
        answer(slot, request, seq, reply);
        return;
    }
    // The lambda holds its own copies because the caller's request is gone by then. With this
    // object as context, the timer does not fire after the dispatcher is destroyed.
    QTimer::singleShot(
        fault->delayMs, this, [this, slot, request, seq, reply] { answer(slot, request, seq, reply); });
}

void RequestDispatcher::answer(ReplySlot slot, const HttpRequest& request, int seq, const HttpReply& reply)
{
    slot.send(reply);
    _log.setStatus(seq, reply.status);
    logI(describe(request) + QStringLiteral(" -> ") + QString::number(reply.status));
}

void RequestDispatcher::dropHangingReplies()
{
    for (ReplySlot& slot : _hanging)
        slot.drop();
    _hanging.clear();
}
