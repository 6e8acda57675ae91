/*
 * Hides the on-screen keyboard, then drops the focus of the active item in each top-level Qt Quick
 * window.
 */
#include "KeyboardFocus.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>

void clearKeyboardFocus()
{
    QGuiApplication::inputMethod()->hide();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        QQuickItem* item = quickWindow ? quickWindow->activeFocusItem() : nullptr;
        // The content item is the window's root, not an input, so it keeps its focus.
        if (item && item != quickWindow->contentItem())
            item->setFocus(false);
    }
}
