#pragma once

#include <QCoroTask>
#include <QVariant>

// Opens the status dialog: pairing and link state, and the unlink button; completes when it closes.
class DialogStatus {
public:
    static QCoro::Task<QVariant> show();
};
