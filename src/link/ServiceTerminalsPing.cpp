// The ping validation of the terminal session and the completion of tasks addressed to the display.

#include "BrokerLink.h"
#include "Config.h"
#include "LinkTimings.h"
#include "Log.h"
#include "Request.h"
#include "ServiceConnectionHealth.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "TerminalsRestClient.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPromise>
#include <QScopeGuard>

namespace {
ServiceConnectionHealth& health()
{
    return service<ServiceConnectionHealth>();
}

// The message of a failed ping task: its error message, else the whole result.
QString pingFailureMessage(const TaskResponse& task)
{
    // An absent result yields the text "null", so the health monitor and the log always get a
    // message.
    return ServiceTerminals::extractTaskErrorMessage(task.result)
        .value_or(ServiceTerminals::taskResultText(task.result));
}
} // namespace

// Concurrent calls share one validation: the first publishes a future in _pingValidation, and
// later ones wait for it and return without posting a task of their own.
QCoro::Task<> ServiceTerminals::sendPing()
{
    if (!_connectData) {
        logI(QStringLiteral("sendPing пропущен: connectData == null"));
        co_return;
    }
    if (_pingValidation) {
        logI(QStringLiteral("sendPing: воркер валидации уже выполняется"));
        // Copied before the wait, because the running validation empties _pingValidation when it
        // ends and a reference into it would dangle.
        QFuture<void> running = *_pingValidation;
        co_await running;
        co_return;
    }
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    _pingValidation = done->future();
    // Also when the validation throws: a guard left set would keep every later validation waiting on it.
    const auto finished = qScopeGuard([this, done] {
        // Emptied before the waiters are released, so a waiter that calls sendPing again starts a
        // new validation instead of joining the finished one.
        _pingValidation.reset();
        done->finish();
    });
    co_await runPingValidation();
}

// Posts the ping task, then polls it until it is final or the deadline passes. A failed task and a
// timeout count as errors and start the recovery; a failed POST or an unexpected status in its
// answer only counts as an error.
QCoro::Task<> ServiceTerminals::runPingValidation()
{
    QElapsedTimer clock;
    clock.start();
    logI(QStringLiteral("PingValidationWorker старт terminalId[") + _terminalId
        + QStringLiteral("] componentKey[") + service<Config>().componentKey() + QLatin1Char(']'));
    const quint64 generation = _sessionGeneration;
    std::optional<TaskResponse> created;
    std::optional<AnyError> failure;
    // The exception is stored rather than handled in the catch, so the session check below comes
    // first for success and failure alike and an ended session leaves the health counts untouched.
    try {
        created = co_await postPingTask();
    } catch (...) {
        failure = AnyError::current();
    }
    if (sessionEnded(generation, QStringLiteral("PingValidationWorker")))
        co_return;
    // Without an answer the catch above has run, so failure is set and can be dereferenced.
    if (!created) {
        health().markPingError(failure->toString());
        logE(QStringLiteral("PingValidationWorker: ошибка POST guest_screen_ping"), failure->toString());
        co_return;
    }
    const QString id = created->id;
    logI(QStringLiteral("PingValidationWorker POST taskId[") + id + QStringLiteral("] status[")
        + QString::number(created->status) + QStringLiteral("] elapsedMs[") + QString::number(clock.elapsed())
        + QLatin1Char(']'));
    // The answer to the POST may already be final; only a task in process goes on to the polling.
    switch (created->status) {
    case TaskStatus::done:
        health().markPingSuccess();
        logI(QStringLiteral("PingValidationWorker: успех сразу после POST taskId[") + id + QLatin1Char(']'));
        co_return;
    case TaskStatus::failed:
        health().markPingError(pingFailureMessage(*created));
        logE(QStringLiteral("PingValidationWorker: задача отклонена при создании taskId[") + id
            + QStringLiteral("] result[") + pingFailureMessage(*created) + QLatin1Char(']'));
        co_await recoverLink();
        co_return;
    case TaskStatus::inProcess:
        break;
    default:
        health().markPingError(
            QStringLiteral("неожиданный status[") + QString::number(created->status) + QLatin1Char(']'));
        co_return;
    }

    const LinkTimings timings = linkTimings();
    const QDeadlineTimer deadline(timings.taskPollDeadline);
    // Expiry is tested only between rounds, so a request or pause under way is completed first.
    // With a deadline of 5 s, an interval of 2 s and instant answers, requests go out at 0, 2 and
    // 4 s and the loop ends at 6 s.
    while (!deadline.hasExpired()) {
        // Declared anew in each round, so a failed request leaves it empty instead of showing the
        // previous round's status.
        std::optional<TaskResponse> task;
        try {
            task = co_await fetchTask(id);
        } catch (...) {
            failure = AnyError::current();
        }
        if (sessionEnded(generation, QStringLiteral("PingValidationWorker")))
            co_return;
        // A failed GET does not end the validation: the next round tries again, and if none
        // succeeds the deadline decides.
        if (!task) {
            logE(QStringLiteral("PingValidationWorker: ошибка GET taskId[") + id + QLatin1Char(']'),
                failure->toString());
        } else {
            logI(QStringLiteral("PingValidationWorker GET taskId[") + id + QStringLiteral("] status[")
                + QString::number(task->status) + QLatin1Char(']'));
            if (task->status == TaskStatus::done) {
                health().markPingSuccess();
                logI(QStringLiteral("PingValidationWorker: валидация успешна taskId[") + id
                    + QLatin1Char(']'));
                co_return;
            }
            if (task->status == TaskStatus::failed) {
                health().markPingError(pingFailureMessage(*task));
                logE(QStringLiteral("PingValidationWorker: задача завершилась с ошибкой taskId[") + id
                    + QStringLiteral("] result[") + pingFailureMessage(*task) + QLatin1Char(']'));
                co_await recoverLink();
                co_return;
            }
        }
        // Reached after a failed GET and for every status other than done or failed, including
        // ones that would have ended the validation in the POST answer.
        co_await QCoro::sleepFor(timings.taskPollInterval);
    }
    logE(QStringLiteral("PingValidationWorker: таймаут, статус всё ещё InProcess taskId[") + id
        + QLatin1Char(']'));
    health().markPingError(QStringLiteral("validation_timeout_in_process"));
    co_await recoverLink();
}

// Awaited inside the validation, so _pingValidation stays set until the recovery ends and sendPing
// calls made meanwhile join it.
QCoro::Task<> ServiceTerminals::recoverLink()
{
    // Unpaired while the validation ran: the listener was stopped on purpose, nothing is to recover.
    if (!_connectData) {
        logI(QStringLiteral("PingValidationWorker: восстановление пропущено: connectData == null"));
        co_return;
    }
    try {
        co_await service<BrokerLink>().recoverConnection();
    } catch (...) { // the recovery schedules its own retries; the validation has nothing left to do
        logE(QStringLiteral("PingValidationWorker: восстановление не удалось"),
            AnyError::current().toString());
    }
}

// The task is addressed to the display's own _terminalId. Default error alerts are off, since
// runPingValidation catches the failure and reports it to the health monitor.
QCoro::Task<TaskResponse> ServiceTerminals::postPingTask()
{
    Request<TaskResponse> request(service<TerminalsRestClient>().sendTask(service<Config>().componentKey(),
                                      TaskData::guestScreenPing(), _terminalId),
        {.isShowDefaultErrors = false});
    co_return co_await request.sendForResult(QStringLiteral("Failed guest_screen_ping"));
}

// The id is taken by value: the coroutine keeps its own copy across the wait, whatever becomes of
// the caller's string.
QCoro::Task<TaskResponse> ServiceTerminals::fetchTask(QString taskId)
{
    Request<TaskResponse> request(
        service<TerminalsRestClient>().getTask(taskId), {.isShowDefaultErrors = false});
    co_return co_await request.sendForResult(QStringLiteral("Failed get task"));
}

// The receiving end of the ping: finishing the task here is what lets the polling in
// runPingValidation see it as done. Exceptions are not caught, so the caller has to handle them.
QCoro::Task<> ServiceTerminals::completeGuestScreenPingTask(QString taskId)
{
    // Status 1 is a finished task; 2 would tell the validation that the path is broken.
    Request<TaskResponse> request(
        service<TerminalsRestClient>().completeTask(QStringLiteral("{}"), QStringLiteral("1"), taskId),
        {.isShowDefaultErrors = false});
    co_await request.sendForResult(QStringLiteral("Failed complete task"));
}
