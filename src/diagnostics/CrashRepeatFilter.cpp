#include "CrashRepeatFilter.h"

std::optional<int> CrashRepeatFilter::admit(const QString& fingerprint)
{
    const qint64 now = _clock.elapsed();
    const auto isOver = [this, now](const Seen& seen) { return now - seen.sentAtMs >= _window.count(); };
    if (const auto found = _seen.find(fingerprint); found != _seen.end() && !isOver(*found)) {
        ++found->repeats;
        return std::nullopt;
    }
    const int repeats = _seen.value(fingerprint).repeats;
    // Kinds whose window is over and that never came back are forgotten, so the table stays small.
    _seen.removeIf([&isOver](const auto& entry) { return isOver(entry.value()); });
    _seen.insert(fingerprint, Seen{now, 0});
    return repeats;
}
