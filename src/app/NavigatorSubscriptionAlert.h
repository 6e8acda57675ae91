#pragma once

#include "SubscriptionAlert.h"

// The subscription loop's error alert as a dialog route of the navigator: the standard error alert with
// a retry button and the error as its debug message, not dismissable.
class NavigatorSubscriptionAlert : public SubscriptionAlert {
public:
    bool canShow() const override;
    QCoro::Task<> showErrorRetry(QString details) override;
};
