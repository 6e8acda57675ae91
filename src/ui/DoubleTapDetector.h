#pragma once

// Wraps a part of a screen and reports a double tap anywhere on it, without taking a single press from
// the views inside: buttons, lists and carousels below keep working as if the detector were not there.
// It watches presses on their way to its children (a child-event filter that never filters) and the
// presses no child wanted, which it takes itself so that their release comes back to it.

#include <QPointF>
#include <QQuickItem>

class DoubleTapDetector : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DoubleTapDetector(QQuickItem* parent = nullptr);

signals:
    void doubleTapped();

protected:
    bool childMouseEventFilter(QQuickItem* target, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    void observe(const QEvent* event);
    void onPress(quint64 timestamp, QPointF scenePosition);

    // A press is seen once per child it is offered to, and again as the mouse events made from a touch:
    // until its release, another sighting with the same time stamp is the same press.
    bool _pressed = false;
    quint64 _pressTimestamp = 0;
    bool _hasPreviousTap = false;
    quint64 _previousTapTimestamp = 0;
    QPointF _previousTapPosition;
};
