/*
 * Keeps the landscape lock as a flag, so it can be requested before a window exists; applyTo later
 * reports it to the window.
 */
#include "ToolsDevice.h"

#include "Log.h"

#include <QWindow>

void ToolsDevice::lockScreenLandscape()
{
    _landscapeOnly = true;
    logI(QStringLiteral("orientations[landscapeLeft, landscapeRight]"));
}

void ToolsDevice::setStatusBarDark()
{
    logD(QStringLiteral("no status bar on this platform"));
}

void ToolsDevice::applyTo(QWindow* window) const
{
    if (window && _landscapeOnly)
        window->reportContentOrientationChange(Qt::LandscapeOrientation);
}
