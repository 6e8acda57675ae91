#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>

#include <memory>
#include <optional>

// The operation a request waits for. It runs from the moment it is created; its outcome (value or
// exception) is kept, so every send of the request sees the same outcome.
template <class T>
class PendingOperation {
public:
    explicit PendingOperation(QCoro::Task<T> task) : _state(std::make_shared<State>())
    {
        _state->settled.start();
        settle(std::move(task), _state);
    }

    // The value, or the operation's exception thrown again.
    QCoro::Task<T> result() const
    {
        const std::shared_ptr<State> state = _state;
        co_await state->settled.future();
        if (state->failure)
            std::rethrow_exception(state->failure);
        // A copy: QCoro moves from an lvalue given to co_return, and every send reads this value.
        co_return T(*state->value);
    }

private:
    struct State {
        QPromise<void> settled;
        std::optional<T> value;
        std::exception_ptr failure;
    };

    static QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->settled.finish();
    }

    std::shared_ptr<State> _state;
};
