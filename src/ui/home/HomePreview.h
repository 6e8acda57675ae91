#pragma once

#include "Gallery.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class QQuickWindow;

// The review mode of the home screen: `guest-screen --home-preview DIR [basic|classic|modern]
// [light|dark]` shows the home screen without the terminal link, with each display context of the
// folder (*.json, by name) in turn. With GUEST_SCREEN_SNAPSHOT_DIR it saves "home-<context>-<preset>-
// <W>x<H>.png" for each, and "home-no-context-..." before the first, then quits.
class HomePreview {
public:
    struct Options {
        QString contextsDirectory;
        Gallery::Options design;
    };

    // Takes "--home-preview", the folder and the design words after it out of the arguments; nothing when
    // "--home-preview" is not there.
    static std::optional<Options> takeOptions(QStringList& args);

    // Shows every context of the folder, saving a screenshot of each when `snapshotDirectory` is set.
    static QCoro::Task<> showContexts(
        QPointer<QQuickWindow> window, QString contextsDirectory, QString snapshotDirectory);
};
