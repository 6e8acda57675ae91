#pragma once

#include <QCoroTask>
#include <QVariant>

// Opens the settings PIN dialog; completes with the text "true" when the right PIN was entered, otherwise
// with no result or the boolean true.
class DialogSettingsPin {
public:
    static QCoro::Task<QVariant> show();
};
