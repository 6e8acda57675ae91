#pragma once

#include <QGuiApplication>

// The GUI application whose event dispatch catches exceptions that escape an event handler: they are
// logged and reported as unhandled errors and the application keeps running.
class GuardedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};
