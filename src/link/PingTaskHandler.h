#pragma once

#include "RabbitRecords.h"

#include <QCoroTask>

// Answers the ping tasks that reach the display over the broker by completing them at the terminals
// service; the ping validation of the terminal session watches the task's status for that.
class PingTaskHandler {
public:
    // Never fails: a task that cannot be completed is logged and left in process.
    QCoro::Task<> handle(CreateTaskData task);
};
