#pragma once

#include <chrono>

// The waits of the terminal link. The product uses these values; tests register their own instance in the
// service registry to shorten the waits they exercise.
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
};

// The registered timings, else the product's.
LinkTimings linkTimings();
