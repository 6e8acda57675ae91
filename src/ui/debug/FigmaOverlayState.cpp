/*
 * Moves the overlay by tap or hold with two timers: a press starts the single-shot delay, its
 * timeout starts the repeating timer, and release stops both and decides whether the press was a
 * tap. Offset and opacity are clamped in their setters, which signal changed even when nothing
 * differs.
 */
#include "FigmaOverlayState.h"

#include <algorithm>

FigmaOverlayState::FigmaOverlayState(QObject* parent) : QObject(parent)
{
    _pressTimer.setSingleShot(true);
    _pressTimer.setInterval(holdDelay);
    _repeatTimer.setInterval(repeatInterval);
    connect(&_pressTimer, &QTimer::timeout, this, &FigmaOverlayState::onHoldDelayPassed);
    connect(&_repeatTimer, &QTimer::timeout, this, &FigmaOverlayState::onRepeatTick);
}

void FigmaOverlayState::setTopOffset(double value)
{
    _topOffset = std::clamp(value, minimumOffset, maximumOffset);
    emit changed();
}

void FigmaOverlayState::setAlpha(double value)
{
    _alpha = std::clamp(value, 0.0, 1.0);
    emit changed();
}

void FigmaOverlayState::setPanelOpen(bool value)
{
    _panelOpen = value;
    emit changed();
}

void FigmaOverlayState::pressStep(bool increasing)
{
    _repeatTimer.stop();
    _increasing = increasing;
    _pressTimer.start();
}

void FigmaOverlayState::releaseStep()
{
    // Read before the timers are stopped; a pending delay means a tap, while a release without a
    // press moves nothing.
    const bool repeated = _repeatTimer.isActive();
    const bool pressed = _pressTimer.isActive();
    _pressTimer.stop();
    _repeatTimer.stop();
    if (pressed && !repeated)
        setTopOffset(_topOffset + (_increasing ? tapStep : -tapStep));
}

void FigmaOverlayState::onHoldDelayPassed()
{
    _repeatTimer.start();
}

void FigmaOverlayState::onRepeatTick()
{
    setTopOffset(_topOffset + (_increasing ? repeatStep : -repeatStep));
}
