#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <memory>

// Lets asynchronous work run one at a time, in the order it asked for its turn.
class SerialQueue {
public:
    // Held while the work runs; the next waiter goes on when it is destroyed.
    class Turn {
    public:
        explicit Turn(std::shared_ptr<QPromise<void>> done) : _done(std::move(done)) { }
        Turn(Turn&&) = default;
        Turn& operator=(Turn&&) = default;
        ~Turn()
        {
            if (_done)
                _done->finish();
        }

    private:
        std::shared_ptr<QPromise<void>> _done;
    };

    QCoro::Task<Turn> acquire()
    {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        QFuture<void> previous = std::exchange(_last, done->future());
        co_await previous;
        co_return Turn(std::move(done));
    }

private:
    QFuture<void> _last = QtFuture::makeReadyFuture();
};
