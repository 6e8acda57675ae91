#pragma once

#include <QCoroTask>
#include <QVariant>

// Opens the pairing dialog: the staff member types the code the POS shows and confirms the restaurant;
// completes when it closes.
class DialogConnect {
public:
    static QCoro::Task<QVariant> show(bool isCancelable);
};
