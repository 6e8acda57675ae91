#pragma once

#include <QCoroTask>

// Start-up pieces of the support library.
class AppSupport {
public:
    // Opens the settings store.
    static QCoro::Task<> init();
};
