#pragma once

#include <chrono>

// The durations of the backend layer. The product uses these values; tests register their own instance
// in the service registry to shorten the waits they exercise.
struct BackendTimings {
    // Connect, send and receive time-out of every HTTP client.
    std::chrono::milliseconds httpTimeout = std::chrono::seconds(30);
};

// The registered timings, else the product's.
BackendTimings backendTimings();
