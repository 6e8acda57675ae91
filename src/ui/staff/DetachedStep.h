#pragma once

#include <QCoroTask>
#include <QString>

namespace detachedstep {
// Logs the exception being handled at error level with `what` and reports it to the crash-reporting
// service; call only inside a catch block.
void reportFailure(const QString& what);

template <class T>
QCoro::Task<> guard(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportFailure(what);
    }
}
} // namespace detachedstep

// Runs a step of a dialog flow that nobody waits for (a subscription started by the pairing dialog, the
// dialog that follows a closed one). Its failure is logged and reported instead of being lost with it;
// `what` names the step in the log.
template <class T>
void runDetachedStep(QCoro::Task<T> task, QString what)
{
    [[maybe_unused]] auto running = detachedstep::guard(std::move(task), std::move(what));
}
