#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

// Limits guessing the settings PIN: after freeTries wrong PINs in a row every further try waits, 30 s
// after the fifth miss, twice as long after each further one, at most 15 minutes. The count and the end
// of the wait are kept in the settings store, so a restart does not open the gate again. A right PIN
// clears both. The clock is injectable (tests); by default it is the system clock in UTC.
class SettingsPinLock {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int freeTries = 5;
    static constexpr std::chrono::seconds firstWait{30};
    static constexpr std::chrono::seconds longestWait{15 * 60};
    static constexpr auto keyFailedTries = "DialogSettingsPin.keyFailedTries";
    static constexpr auto keyLockedUntil = "DialogSettingsPin.keyLockedUntil";

    explicit SettingsPinLock(Clock clock = {});

    // How long the next try still has to wait; zero when a PIN may be checked now.
    std::chrono::milliseconds remaining() const;
    // A wrong PIN: counted (logged once, without the digits) and, from the fifth in a row, the wait.
    void recordFailure();
    // The right PIN: the count and any wait are forgotten.
    void recordSuccess();
    int failedTries() const { return _failedTries; }
    // The wait after this many misses in a row (zero below freeTries).
    static std::chrono::seconds waitAfter(int failedTries);

private:
    void store() const;

    Clock _clock;
    int _failedTries = 0;
    QDateTime _lockedUntil; // UTC; invalid while no wait runs
};
