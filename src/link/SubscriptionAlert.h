#pragma once

#include <QCoroTask>
#include <QString>

// The error alert the subscription loop shows when its failures last too long. The link layer has no
// views: the application registers the implementation under this type.
class SubscriptionAlert {
public:
    virtual ~SubscriptionAlert() = default;

    // Whether an alert can be shown now (the root view exists).
    virtual bool canShow() const = 0;
    // Shows the error alert with its retry button, not dismissable, with the details as its debug
    // message; completes when it closes, which means a retry was asked for (by the user or by the
    // alert's own timer). Fails when it cannot be shown.
    virtual QCoro::Task<> showErrorRetry(QString details) = 0;
};
