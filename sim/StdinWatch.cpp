/*
 * Watches standard input through a socket notifier, throws away whatever arrives and quits the
 * event loop at its end.
 */
#include "StdinWatch.h"

#include "Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

StdinWatch::StdinWatch(QObject* parent)
    : QObject(parent), _notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(_notifier, &QSocketNotifier::activated, this, &StdinWatch::onReadable);
}

void StdinWatch::onReadable()
{
    char buffer[256];
    const ssize_t count
        = ::read(STDIN_FILENO, buffer, sizeof buffer); // input is ignored, only its end counts
    if (count > 0)
        return;
    // A closed input stays readable, so the notifier would keep firing until the loop ends.
    _notifier->setEnabled(false);
    logI(QStringLiteral("standard input closed, quitting"));
    QCoreApplication::quit();
}
