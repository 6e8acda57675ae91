#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

// A periodic timer handed out by the service registry: creating one starts it.
class UtilsTimer {
public:
    using Callback = std::function<void(UtilsTimer&)>;

    UtilsTimer(std::chrono::milliseconds period, Callback callback);

    // Cancels a running timer and starts again with the same period.
    void start();
    void cancel();
    bool isActive() const { return _timer.isActive(); }

private:
    std::chrono::milliseconds _period;
    Callback _callback;
    QTimer _timer;
};
