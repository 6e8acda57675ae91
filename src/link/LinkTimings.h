#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

// The waits and the wall clock of the terminal link. The product uses these values; tests register their
// own instance in the service registry to shorten the waits they exercise or to move the clock.
struct LinkTimings {
    // Broker client: between the tries of one connect, between the connects of a reconnect series, and
    // the pause after a series of five failed connects.
    std::chrono::milliseconds amqpConnectTryWait = std::chrono::milliseconds(1500);
    std::chrono::milliseconds amqpReconnectWait = std::chrono::milliseconds(1500);
    std::chrono::milliseconds amqpSeriesPause = std::chrono::seconds(60);
    // From a broker connect to setting up the queue and the consumer.
    std::chrono::milliseconds consumerSetupDelay = std::chrono::seconds(2);
    // From a broker disconnect or error to the recovery of the link.
    std::chrono::milliseconds recoverAfterDisconnect = std::chrono::seconds(2);
    // One step of the recovery back-off, which waits 2, 4, 8, 16, 32, then 60 steps.
    std::chrono::milliseconds recoverBackoffStep = std::chrono::seconds(1);
    // Each recovery wait (after a loss, between retries) is moved by up to this fraction either way, at
    // random: displays that lost the broker in the same second then do not all come back in the same one.
    // 0 gives the exact waits.
    double recoverJitter = 0.2;
    // The subscription loop: the next run after a good one, the retry after a failed one, and how long
    // failures may last before the error alert is shown.
    std::chrono::milliseconds subscriptionPeriod = std::chrono::seconds(60);
    std::chrono::milliseconds subscriptionRetry = std::chrono::minutes(5);
    std::chrono::milliseconds subscriptionAlertAfter = std::chrono::minutes(60);
    // Reading a task until it is finished (subscription and ping).
    std::chrono::milliseconds taskPollInterval = std::chrono::seconds(1);
    std::chrono::milliseconds taskPollDeadline = std::chrono::seconds(60);
    // The health monitor's counting window.
    std::chrono::milliseconds healthSummaryPeriod = std::chrono::minutes(30);
    // Local wall time: subscription age, failure runs, message creation times, health windows.
    std::function<QDateTime()> now = currentLocalTime;

    // The current local time, as a time in the system's time zone.
    static QDateTime currentLocalTime();
};

// The registered timings, else the product's.
LinkTimings linkTimings();
// The current local time of the registered clock.
QDateTime linkNow();
// The wait moved at random by up to `jitter` (a fraction) either way.
std::chrono::milliseconds jittered(std::chrono::milliseconds wait, double jitter);
