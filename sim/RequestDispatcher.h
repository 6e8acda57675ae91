#pragma once

#include "HttpMessage.h"
#include "ReplySlot.h"

#include <QList>
#include <QObject>

class FaultInjector;
class RequestLog;
class Router;

// The path of every request: admin calls go straight to the admin routes; service calls are recorded,
// meet the fault rules, then reach their service.
class RequestDispatcher : public QObject {
public:
    RequestDispatcher(const Router& services, const Router& admin, RequestLog& log, FaultInjector& faults,
        QObject* parent = nullptr);

    void dispatch(const HttpRequest& request, ReplySlot slot);
    // Closes the connections of calls that were told to hang.
    void dropHangingReplies();

private:
    void answer(ReplySlot slot, const HttpRequest& request, int seq, const HttpReply& reply);

    const Router& _services;
    const Router& _admin;
    RequestLog& _log;
    FaultInjector& _faults;
    QList<ReplySlot> _hanging;
};
