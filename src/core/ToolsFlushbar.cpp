/*
 * Holds one toast's text, colour and visibility; show starts a single-shot timer that ends in
 * close, and both report through changed.
 */
#include "ToolsFlushbar.h"

ToolsFlushbar::ToolsFlushbar(std::chrono::milliseconds displayTime, QObject* parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(displayTime);
    connect(&_timer, &QTimer::timeout, this, &ToolsFlushbar::close);
}

void ToolsFlushbar::show(const QString& text, const QColor& color)
{
    _text = text;
    _color = color;
    _visible = true;
    // Starting a running timer restarts it, so a replacing toast gets its full time.
    _timer.start();
    emit changed();
}

void ToolsFlushbar::close()
{
    _timer.stop();
    if (!_visible)
        return;
    _visible = false;
    emit changed();
}
