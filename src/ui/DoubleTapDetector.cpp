/*
 * Recognises two presses close in time and place, from events on their way to child items and from
 * those that reach the item itself. They all run through one observer that drops repeat sightings
 * of a press, and only new presses are compared with the remembered one. A reported pair clears
 * that memory.
 */
#include "DoubleTapDetector.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>

DoubleTapDetector::DoubleTapDetector(QQuickItem* parent) : QQuickItem(parent)
{
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

bool DoubleTapDetector::childMouseEventFilter(QQuickItem*, QEvent* event)
{
    observe(event);
    return false;
}

void DoubleTapDetector::mousePressEvent(QMouseEvent* event)
{
    observe(event);
}

void DoubleTapDetector::mouseReleaseEvent(QMouseEvent* event)
{
    observe(event);
}

void DoubleTapDetector::touchEvent(QTouchEvent* event)
{
    observe(event);
}

void DoubleTapDetector::observe(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: {
        const auto* pointer = static_cast<const QPointerEvent*>(event);
        // A release clears _pressed, so a later press counts as new even with an equal time stamp.
        const bool samePress = _pressed && pointer->timestamp() == _pressTimestamp;
        if (!samePress && !pointer->points().isEmpty())
            onPress(pointer->timestamp(), pointer->points().constFirst().scenePosition());
        _pressed = true;
        _pressTimestamp = pointer->timestamp();
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        _pressed = false;
        break;
    default:
        break;
    }
}

void DoubleTapDetector::onPress(quint64 timestamp, QPointF scenePosition)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const qreal reach = std::max(hints->mouseDoubleClickDistance(), hints->touchDoubleTapDistance());
    const bool second = _hasPreviousTap && timestamp >= _previousTapTimestamp
        && timestamp - _previousTapTimestamp <= quint64(hints->mouseDoubleClickInterval())
        && QLineF(_previousTapPosition, scenePosition).length() <= reach;
    if (second) {
        // Forgetting the tap keeps a triple tap from reporting twice: with close presses at 1000,
        // 1200 and 1400 ms, the first two report and the third starts a new pair.
        _hasPreviousTap = false;
        emit doubleTapped();
        return;
    }
    _hasPreviousTap = true;
    _previousTapTimestamp = timestamp;
    _previousTapPosition = scenePosition;
}
