#pragma once

// The hidden debug menu: a full-screen page that slides in over the current screen.
class ScreenDebug {
public:
    // Pushes the menu on the application navigator (the order panel's debug button, a long press on the
    // debug overlay's icon).
    static void open();
    // The log viewer with the filter words of the menu's "Логи" button.
    static void openLogs();
};
