#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class QQuickWindow;

// The screenshots of the staff dialogs for the documentation (`guest-screen --gallery PRESET staff`
// with GUEST_SCREEN_SNAPSHOT_DIR): the pairing dialog with a typed code, the settings PIN dialog with
// two digits, and the status dialog of an example pairing, each over the gallery page.
class StaffDialogShots {
public:
    static QCoro::Task<> save(QPointer<QQuickWindow> window, QString directory);
};
