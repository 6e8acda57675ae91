/*
 * Runs a repeating timer that passes itself to the callback, so the callback can cancel or restart
 * it.
 */
#include "UtilsTimer.h"

UtilsTimer::UtilsTimer(std::chrono::milliseconds period, Callback callback)
    : _period(period), _callback(std::move(callback))
{
    QObject::connect(&_timer, &QTimer::timeout, [this] { _callback(*this); });
}

void UtilsTimer::start()
{
    _timer.stop();
    _timer.start(_period);
}

void UtilsTimer::cancel()
{
    _timer.stop();
}
