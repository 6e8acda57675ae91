#pragma once

class QWindow;

// Window and screen settings of the device the display runs on.
class ToolsDevice {
public:
    // Only the two landscape orientations: on desktop systems the window declares landscape content.
    void lockScreenLandscape();
    // A desktop window has no status bar; kept so the start sequence reads the same on every platform.
    void setStatusBarDark();
    // Applies the orientation lock to the root window once it exists.
    void applyTo(QWindow* window) const;

private:
    bool _landscapeOnly = false;
};
