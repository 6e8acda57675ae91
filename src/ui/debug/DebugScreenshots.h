#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class QQuickWindow;

// Pictures of the developer screens for the documentation: the debug menu, the log viewer (with a
// request expanded) and the data viewer of the home screen, saved as "<what>-<preset>-<W>x<H>.png".
// Example lines and an example context are put in first; the gallery run calls it.
QCoro::Task<> saveDebugScreenshots(QPointer<QQuickWindow> window, QString directory);
