#pragma once

#include <QCoroTask>
#include <QVariant>

// Opens the settings PIN dialog; completes with the text "true" when the right PIN was entered, otherwise
// with no result or the boolean true.
class DialogSettingsPin {
public:
    static QCoro::Task<QVariant> show();
    // The gate of every staff tool (pairing, status, debug menu): true at once when the terminal has no
    // settings PIN, else whether the right PIN was entered in the dialog.
    static QCoro::Task<bool> unlock();
};
