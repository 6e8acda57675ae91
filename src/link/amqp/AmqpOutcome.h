#pragma once

#include "AmqpException.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>

#include <exception>
#include <memory>
#include <optional>

// The outcome of one client operation. The worker thread holds it and settles it once; the GUI thread
// waits through waitFor(), which keeps only the future and the result, never the promise. So an outcome
// dropped unsettled (the worker went away first) finishes the future through the promise's destructor and
// the waiter learns that the client is closed instead of waiting for ever.
template <class T>
class AmqpOutcome {
public:
    AmqpOutcome() { _finished.start(); }

    bool isSettled() const { return _finished.future().isFinished(); }

    void succeed(T value)
    {
        _result->value.emplace(std::move(value));
        _finished.finish();
    }
    void fail(std::exception_ptr error)
    {
        _result->failure = std::move(error);
        _finished.finish();
    }

    // The value, or the failure thrown again; waits without blocking the caller's event loop.
    static QCoro::Task<T> waitFor(const std::shared_ptr<AmqpOutcome>& outcome)
    {
        return wait(outcome->_finished.future(), outcome->_result);
    }

private:
    struct Result {
        std::optional<T> value;
        std::exception_ptr failure;
    };

    static QCoro::Task<T> wait(QFuture<void> finished, std::shared_ptr<Result> result)
    {
        co_await finished;
        if (result->failure)
            std::rethrow_exception(result->failure);
        if (!result->value)
            throw AmqpException(AmqpException::Kind::Fatal, QStringLiteral("the client is closed"));
        co_return T(*result->value);
    }

    QPromise<void> _finished;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
};
