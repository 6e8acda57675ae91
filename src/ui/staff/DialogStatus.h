#pragma once

#include <QCoroTask>
#include <QVariant>

class WidgetAlert;

// The status dialog: which POS terminal and restaurant the screen is paired with, and the button that
// unlinks it. Unlinking erases the pairing, the terminal session and the display context and opens the
// pairing dialog, which then cannot be cancelled.
class DialogStatus {
public:
    // Opens the dialog (cancelable); completes when it closes.
    static QCoro::Task<QVariant> show();
    // The alert the dialog shows, with the names of the stored pairing (empty without one).
    static WidgetAlert statusAlert();
    // The unlink flow, run after the dialog closed: asks for confirmation, then unlinks.
    static QCoro::Task<> onButtonTap();
    // Unlinks at once: pairing, terminal session (and its broker listener) and display context
    // forgotten, every route above the home screen closed, the pairing dialog opened not cancelable.
    static void unlink();

private:
    static WidgetAlert disconnectAlert();
    static void openPairingDialog();
};
