/*
 * Completes one ping task at the terminals service and logs how it ended; an empty id stops it
 * before any request.
 */
#include "PingTaskHandler.h"

#include "AnyError.h"
#include "Log.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"

// Takes the task by value, so the coroutine keeps its own copy while suspended, when the caller's
// message may be gone.
QCoro::Task<> PingTaskHandler::handle(CreateTaskData task)
{
    const QString id = task.id;
    if (id.isEmpty()) {
        logE(QStringLiteral("PingTaskHandler: пустой taskId"));
        co_return;
    }
    logI(QStringLiteral("PingTaskHandler: обработка guest_screen_ping taskId[") + id + QLatin1Char(']'));
    std::optional<AnyError> failure;
    try {
        co_await service<ServiceTerminals>().completeGuestScreenPingTask(id);
    } catch (...) {
        failure = AnyError::current();
    }
    if (failure)
        logE(QStringLiteral("PingTaskHandler: не удалось завершить задачу taskId[") + id + QLatin1Char(']'),
            failure->toString());
    else
        logI(QStringLiteral("PingTaskHandler: задача завершена taskId[") + id + QLatin1Char(']'));
}
