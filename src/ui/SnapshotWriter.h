#pragma once

#include "ToolsEventBus.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QQuickWindow;
class ToolsNavigator;

// Saves a PNG of the window after every screen change (navigation, new display context, new design),
// once the view has settled: the default wait outlasts the order panel's counting numbers (2 s), so a
// picture shows the amounts the guest reads. Used by the demo, tests and documentation through
// GUEST_SCREEN_SNAPSHOT_DIR.
class SnapshotWriter : public QObject {
    Q_OBJECT

public:
    SnapshotWriter(QQuickWindow* window, QString directory, ToolsNavigator* navigator, ToolsEventBus* bus,
        std::chrono::milliseconds settleTime = std::chrono::milliseconds(2300));

    // Creates a writer when GUEST_SCREEN_SNAPSHOT_DIR is set; otherwise returns nullptr.
    static SnapshotWriter* fromEnvironment(
        QQuickWindow* window, ToolsNavigator* navigator, ToolsEventBus* bus);

    void scheduleSnapshot();
    // Grabs and saves now; returns the file written, empty on failure.
    QString saveSnapshot();

private:
    QPointer<QQuickWindow> _window;
    QString _directory;
    ToolsNavigator* _navigator;
    QTimer _settle;
    int _counter = 0;
    EventBusSubscription _contextChanged;
    EventBusSubscription _designChanged;
};
