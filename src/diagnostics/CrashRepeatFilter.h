#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

// Keeps a fault that repeats (the same report every few seconds while a service is down, say) from
// filling the crash-report service and the queue on disk: a report equal to one sent within the window
// is only counted; the next one after the window goes out with that count.
class CrashRepeatFilter {
public:
    explicit CrashRepeatFilter(std::chrono::milliseconds window) : _window(window) { _clock.start(); }

    // Nothing when the report repeats one of the window (it is counted); else the number of repeats
    // counted since the last report of this kind went out (0 for a new one).
    std::optional<int> admit(const QString& fingerprint);

private:
    struct Seen {
        qint64 sentAtMs;
        int repeats;
    };

    std::chrono::milliseconds _window;
    QElapsedTimer _clock;
    QHash<QString, Seen> _seen;
};
