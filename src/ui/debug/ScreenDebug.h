#pragma once

#include <QCoroTask>

// The hidden debug menu: a full-screen page that slides in over the current screen.
class ScreenDebug {
public:
    // The way staff open the menu (the order panel's debug button, a long press on the debug overlay's
    // icon): behind the settings PIN, like pairing and status, since the menu can unlink the display,
    // slow its requests and show what earlier guests' orders logged.
    static QCoro::Task<> openBehindPin();
    // Pushes the menu on the application navigator without asking.
    static void open();
    // The log viewer with the filter words of the menu's "Логи" button.
    static void openLogs();
};
