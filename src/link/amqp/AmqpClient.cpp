#include "AmqpClient.h"

#include "AmqpConnectionWorker.h"
#include "AmqpLog.h"

#include <QThread>

namespace {
// Runs `work` on the worker's thread with a fresh outcome and waits for that outcome.
template <class T, class Work>
QCoro::Task<T> onWorker(QPointer<AmqpConnectionWorker> worker, Work work)
{
    auto outcome = std::make_shared<AmqpOutcome<T>>();
    QCoro::Task<T> result = AmqpOutcome<T>::waitFor(outcome);
    if (worker) {
        QMetaObject::invokeMethod(
            worker.data(), [worker, outcome = std::move(outcome), work] { work(*worker, outcome); },
            Qt::QueuedConnection);
    }
    return result;
}

// The operations' public methods are plain functions that hand back the outcome's task: no coroutine frame
// of theirs holds copies of the caller's arguments.
QCoro::Task<> done(QCoro::Task<bool> operation)
{
    co_await std::move(operation);
}
} // namespace

AmqpClient::AmqpClient(AmqpSettings settings, QObject* parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _thread(new QThread(this))
    , _worker(new AmqpConnectionWorker(_settings))
{
    qRegisterMetaType<AmqpException>();
    qRegisterMetaType<AmqpMessage>();
    qRegisterMetaType<QList<AmqpMessage>>();
    _thread->setObjectName(QStringLiteral("amqp"));
    _worker->moveToThread(_thread);
    connect(_thread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(_worker, &AmqpConnectionWorker::errorOccurred, this, &AmqpClient::errorOccurred);
    connect(
        _worker, &AmqpConnectionWorker::messagesReceived, this, [this](const QList<AmqpMessage>& messages) {
            // A handler may close or delete this client: stop handing out once it is gone.
            QPointer<AmqpClient> self(this);
            for (const AmqpMessage& message : messages) {
                if (!self)
                    return;
                emit messageReceived(message);
            }
        });
    connect(_worker, &AmqpConnectionWorker::consumerEnded, this, &AmqpClient::consumerEnded);
    connect(_worker, &AmqpConnectionWorker::logLine, this,
        [](const QString& text, bool isWarning) { isWarning ? amqpWarning(text) : amqpLog(text); });
    _thread->start();
}

AmqpClient::~AmqpClient()
{
    if (_worker) {
        _worker->interrupt();
        disconnect(_worker, nullptr, this, nullptr);
        // Waits for the close handshake so the broker sees a clean end.
        QMetaObject::invokeMethod(
            _worker.data(),
            [worker = _worker.data()] { worker->closeConnection(std::make_shared<AmqpOutcome<bool>>()); },
            Qt::BlockingQueuedConnection);
    }
    _thread->quit();
    _thread->wait();
}

QString AmqpClient::identity() const
{
    return QString::number(qHash(quintptr(this)) % 100000000u);
}

QCoro::Task<int> AmqpClient::openChannel()
{
    // Cleared as the connect is asked for, not as it starts: a close asked for in between still cuts it.
    if (_worker)
        _worker->clearInterrupt();
    return onWorker<int>(
        _worker, [](AmqpConnectionWorker& worker, auto outcome) { worker.openChannel(outcome); });
}

QCoro::Task<> AmqpClient::declareQueuePassive(QString name)
{
    return done(onWorker<bool>(_worker,
        [name](AmqpConnectionWorker& worker, auto outcome) { worker.declareQueuePassive(name, outcome); }));
}

QCoro::Task<> AmqpClient::consume(QString queue, QString consumerTag)
{
    return done(onWorker<bool>(_worker, [queue, consumerTag](AmqpConnectionWorker& worker, auto outcome) {
        worker.consume(queue, consumerTag, outcome);
    }));
}

void AmqpClient::setBodyReader(AmqpBodyReader reader)
{
    // Queued like the operations, so it is in place before a consume asked for after it.
    if (_worker) {
        QMetaObject::invokeMethod(
            _worker.data(),
            [worker = _worker, reader = std::move(reader)] {
                if (worker)
                    worker->setBodyReader(reader);
            },
            Qt::QueuedConnection);
    }
}

QCoro::Task<> AmqpClient::closeChannel()
{
    return done(onWorker<bool>(
        _worker, [](AmqpConnectionWorker& worker, auto outcome) { worker.closeChannel(outcome); }));
}

QCoro::Task<> AmqpClient::close()
{
    // The close waits behind a connect in progress on the worker's thread: that connect gives up at once.
    if (_worker)
        _worker->interrupt();
    return done(onWorker<bool>(
        _worker, [](AmqpConnectionWorker& worker, auto outcome) { worker.closeConnection(outcome); }));
}
