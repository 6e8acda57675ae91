#pragma once

#include <QObject>

class QSocketNotifier;

// Quits the application when standard input reaches its end: a test fixture keeps the pipe open while
// it runs, so a crashed or killed test never leaves the simulator behind holding its ports.
class StdinWatch : public QObject {
public:
    explicit StdinWatch(QObject* parent = nullptr);

private:
    void onReadable();

    QSocketNotifier* _notifier;
};
