/*
 * Route, window size, context and design changes all restart one single-shot timer, whose timeout
 * grabs the window into a numbered PNG. A burst of changes therefore gives one picture, taken when
 * none has come for the settle time. The window is the writer's QObject parent and deletes it; the
 * navigator is a plain pointer that must outlive the writer.
 */
#include "SnapshotWriter.h"

#include "Events.h"
#include "Log.h"
#include "ToolsNavigator.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>

SnapshotWriter::SnapshotWriter(QQuickWindow* window, QString directory, ToolsNavigator* navigator,
    ToolsEventBus* bus, std::chrono::milliseconds settleTime)
    : QObject(window), _window(window), _directory(std::move(directory)), _navigator(navigator)
{
    QDir().mkpath(_directory);
    _settle.setSingleShot(true);
    _settle.setInterval(settleTime);
    connect(&_settle, &QTimer::timeout, this, &SnapshotWriter::saveSnapshot);
    connect(navigator, &ToolsNavigator::routesChanged, this, &SnapshotWriter::scheduleSnapshot);
    connect(window, &QQuickWindow::widthChanged, this, &SnapshotWriter::scheduleSnapshot);
    connect(window, &QQuickWindow::heightChanged, this, &SnapshotWriter::scheduleSnapshot);
    _contextChanged = bus->subscribe<EventAppContextChanged>([this](const auto&) { scheduleSnapshot(); });
    _designChanged = bus->subscribe<EventDesignUpdate>([this](const auto&) { scheduleSnapshot(); });
    // Covers the screen that is already up, for which no change signal may follow.
    scheduleSnapshot();
}

SnapshotWriter* SnapshotWriter::fromEnvironment(
    QQuickWindow* window, ToolsNavigator* navigator, ToolsEventBus* bus)
{
    const QString directory = qEnvironmentVariable("GUEST_SCREEN_SNAPSHOT_DIR");
    if (directory.isEmpty() || !window)
        return nullptr;
    return new SnapshotWriter(window, directory, navigator, bus);
}

void SnapshotWriter::scheduleSnapshot()
{
    // Starting a timer that already runs begins its wait anew.
    _settle.start();
}

QString SnapshotWriter::saveSnapshot()
{
    if (!_window)
        return {};
    const QImage image = _window->grabWindow();
    if (image.isNull()) {
        logE(QStringLiteral("Snapshot failed: the window gave no image"));
        return {};
    }
    // The counter is padded to four digits, so files sort by name in the order taken, as in
    // "0001-…-1920x1080.png". It rises before the save, so a failed write leaves a gap in the
    // numbers.
    const QString name = QStringLiteral("%1-%2-%3x%4.png")
                             .arg(++_counter, 4, 10, QLatin1Char('0'))
                             .arg(_navigator->topComponent())
                             .arg(image.width())
                             .arg(image.height());
    const QString path = QDir(_directory).filePath(name);
    if (!image.save(path)) {
        logE(QStringLiteral("Snapshot could not be written path[%1]").arg(path));
        return {};
    }
    logI(QStringLiteral("Snapshot path[%1]").arg(path));
    return path;
}
