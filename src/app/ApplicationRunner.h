#pragma once

#include <QCoroTask>

#include <functional>

class QCoreApplication;

// Runs the start inside the application's event loop and then the loop itself. A start that fails, at
// once or after some steps, writes its reason to standard error, is logged and reported as an
// unhandled error, and ends the process with status 1 instead of leaving it running with no window.
// Returns the event loop's exit status.
int runApplication(QCoreApplication& application, std::function<QCoro::Task<>()> start);
