#pragma once

// Finding and tapping the items of the running root view in offscreen UI tests. Items are found by
// their objectName; the newest is the last in the item tree, which is the newest route's.

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace testsupport {

inline QQuickWindow* rootWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
            return quickWindow;
    }
    return nullptr;
}

// Every item of that name under the root, drawn or not, in the order of the item tree.
inline QList<QQuickItem*> allIn(QQuickItem* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    if (!root)
        return found;
    if (root->objectName() == objectName)
        found << root;
    for (QQuickItem* child : root->childItems())
        found << allIn(child, objectName);
    return found;
}

inline QQuickItem* newestIn(QQuickItem* root, const QString& objectName)
{
    const QList<QQuickItem*> found = allIn(root, objectName);
    return found.isEmpty() ? nullptr : found.last();
}

// The items of that name that are drawn now.
inline QList<QQuickItem*> shown(const QString& objectName)
{
    QQuickWindow* window = rootWindow();
    QList<QQuickItem*> found = allIn(window ? window->contentItem() : nullptr, objectName);
    found.removeIf([](QQuickItem* item) { return !item->isVisible(); });
    return found;
}

inline QQuickItem* newest(const QString& objectName)
{
    const QList<QQuickItem*> found = shown(objectName);
    return found.isEmpty() ? nullptr : found.last();
}

inline QPoint centreOf(QQuickItem* item)
{
    return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
}

inline void tapAt(QPoint point)
{
    QTest::mouseClick(rootWindow(), Qt::LeftButton, {}, point);
}

inline void doubleTapAt(QPoint point)
{
    QTest::mouseDClick(rootWindow(), Qt::LeftButton, {}, point);
}

// Presses as long as a long press takes (the press-and-hold of Qt Quick is 800 ms), then lets go.
inline void longPressAt(QPoint point)
{
    QTest::mousePress(rootWindow(), Qt::LeftButton, {}, point);
    QTest::qWait(1000);
    QTest::mouseRelease(rootWindow(), Qt::LeftButton, {}, point);
}

// Moves every scrolling area around the item (Flickable, ListView, ...) so that the item lies in its
// middle, as far as the area can scroll: an item below the fold can then be tapped where it is drawn.
// True when the item's centre is inside the window afterwards.
inline bool scrollIntoView(QQuickItem* item)
{
    if (!item)
        return false;
    for (QQuickItem* area = item->parentItem(); area; area = area->parentItem()) {
        if (!area->inherits("QQuickFlickable"))
            continue;
        auto* content = area->property("contentItem").value<QQuickItem*>();
        const QRectF inContent = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal top = area->property("originY").toReal();
        const qreal bottom = top + area->property("contentHeight").toReal() - area->height();
        area->setProperty(
            "contentY", qBound(top, inContent.center().y() - area->height() / 2, qMax(top, bottom)));
    }
    QQuickWindow* window = rootWindow();
    return window && QRect(QPoint(), window->size()).contains(centreOf(item));
}

// Types the text key by key into whatever has the keyboard focus (Latin-1 characters).
inline void typeText(const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(rootWindow(), c.toLatin1());
}

} // namespace testsupport
