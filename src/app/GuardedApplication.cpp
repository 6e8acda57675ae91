/*
 * Reports exceptions that escape event delivery and answers false, so the loop goes on.
 */
#include "GuardedApplication.h"

#include "UnhandledErrors.h"

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        reportUnhandledException(std::current_exception());
        return false;
    }
}
