#pragma once

// Runs coroutine code inside a real event loop with a deadline, and tells whether the loop kept
// turning meanwhile (work that blocks the GUI thread shows up as too few turns).

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace testsupport {

struct LoopStats {
    int turns = 0; // 10 ms ticks that ran while waiting
    qint64 elapsedMs = 0;
};

// Waits for the task; throws std::runtime_error when the deadline passes first.
template <class T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(20),
    LoopStats* stats = nullptr)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QTimer ticker;
    int turns = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(10);
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    auto running = runner();
    if (!done)
        loop.exec();
    if (stats)
        *stats = {turns, clock.elapsed()};
    if (!done)
        throw std::runtime_error("deadline passed before the task finished");
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task, std::chrono::milliseconds deadline = std::chrono::seconds(20),
    LoopStats* stats = nullptr)
{
    auto wrapped = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    awaitTask<bool>(wrapped(std::move(task)), deadline, stats);
}

// Keeps the event loop turning until the condition holds; false when the deadline passed first.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds deadline)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadline.count())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace testsupport
