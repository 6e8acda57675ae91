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

// Types the text key by key into whatever has the keyboard focus (Latin-1 characters).
inline void typeText(const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(rootWindow(), c.toLatin1());
}

} // namespace testsupport
