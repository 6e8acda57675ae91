/*
 * Runs the commands and the reading of one broker connection, all on a single thread. Commands use
 * blocking library calls with time-outs and settle their outcome; between them poll() takes frames
 * that have arrived, gathers deliveries in _deliveries and hands them over in groups. The order is
 * connect, open the channel, then declare or consume; an operation without a channel fails at
 * once. Failures meet in failureOf() or loseConnection(), which end the consumer before the
 * connection is destroyed, so that gathered messages still go out ahead of the news. After
 * teardown() a null _connection makes the remaining steps of a turn do nothing, and openChannel()
 * can connect anew.
 */
#include "AmqpConnectionWorker.h"

#include "TcpConnect.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>

#include <amqp_tcp_socket.h>

#include <limits>

namespace {
constexpr int channelNumber = 1;
// A turn at least this often while connected, even when the broker sends nothing: the library sends
// heartbeats and notices missing ones only inside its calls (heartbeats are whole seconds apart).
constexpr auto heartbeatTurnInterval = std::chrono::milliseconds(250);
constexpr timeval noWait{0, 0};
// Deliveries handled in one turn before commands get their chance.
constexpr int deliveriesPerTurn = 256;
// Deliveries handed over together within a turn.
constexpr int deliveriesPerHandOver = 16;

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
timeval toTimeval(std::chrono::milliseconds duration)
{
    return timeval{static_cast<time_t>(duration.count() / 1000),
        static_cast<suseconds_t>((duration.count() % 1000) * 1000)};
}

// Makes a copy: the bytes lie in memory of the library that is released as reading goes on.
QByteArray toByteArray(const amqp_bytes_t& bytes)
{
    return QByteArray(static_cast<const char*>(bytes.bytes), static_cast<qsizetype>(bytes.len));
}

QString toText(const amqp_bytes_t& bytes)
{
    return QString::fromUtf8(toByteArray(bytes));
}

// A view, not a copy: the byte array must outlive every use of the result, which is why callers
// keep it in a named variable.
amqp_bytes_t toBytes(const QByteArray& bytes)
{
    return amqp_bytes_t{static_cast<size_t>(bytes.size()), const_cast<char*>(bytes.constData())};
}

QString libraryErrorText(int status)
{
    return QString::fromUtf8(amqp_error_string2(status));
}

// A heartbeat time-out keeps its own kind, socket trouble counts as Connection, and a status not
// listed here becomes Fatal.
AmqpException::Kind kindOfLibraryError(int status)
{
    switch (status) {
    case AMQP_STATUS_HEARTBEAT_TIMEOUT:
        return AmqpException::Kind::Heartbeat;
    case AMQP_STATUS_CONNECTION_CLOSED:
    case AMQP_STATUS_SOCKET_ERROR:
    case AMQP_STATUS_SOCKET_CLOSED:
    case AMQP_STATUS_TIMEOUT:
    case AMQP_STATUS_TCP_ERROR:
        return AmqpException::Kind::Connection;
    default:
        return AmqpException::Kind::Fatal;
    }
}

// The method id decides which struct decoded points to, so it is checked before each cast. Any
// other id is printed in hex without padding, for example 0x3c003c for basic.deliver (class 60,
// method 60).
QString serverCloseText(const amqp_rpc_reply_t& reply)
{
    if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_connection_close_t*>(reply.reply.decoded);
        return QStringLiteral("connection closed by the broker: %1 %2")
            .arg(close->reply_code)
            .arg(toText(close->reply_text));
    }
    if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_channel_close_t*>(reply.reply.decoded);
        return QStringLiteral("channel closed by the broker: %1 %2")
            .arg(close->reply_code)
            .arg(toText(close->reply_text));
    }
    return QStringLiteral("unexpected method 0x%1 from the broker").arg(reply.reply.id, 0, 16);
}
} // namespace

AmqpConnectionWorker::AmqpConnectionWorker(AmqpSettings settings, QObject* parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _heartbeatTurns(new QTimer(this))
    , _nextTurn(new QTimer(this))
{
    _heartbeatTurns->setInterval(heartbeatTurnInterval);
    connect(_heartbeatTurns, &QTimer::timeout, this, &AmqpConnectionWorker::poll);
    // Fires once, as soon as the thread is back in its event loop, so commands already queued are
    // not starved by a long burst. Starting it again while it is pending still gives a single
    // turn.
    _nextTurn->setSingleShot(true);
    _nextTurn->setInterval(0);
    connect(_nextTurn, &QTimer::timeout, this, &AmqpConnectionWorker::poll);
}

AmqpConnectionWorker::~AmqpConnectionWorker()
{
    // Only frees: teardown() emits nothing, so no consumerEnded comes from a worker being
    // destroyed.
    teardown();
}

// Does only what is missing: with a connection but no channel it just opens the channel, and with
// both it answers with the number already held. That is how a channel closed by the broker is
// replaced without a new login.
void AmqpConnectionWorker::openChannel(std::shared_ptr<AmqpOutcome<int>> outcome)
{
    try {
        if (!_connection)
            connectWithTries();
        if (!_channel) {
            // The call itself tells little about a failure; the reply fetched right after it says
            // whether the broker, the library or nobody answered.
            amqp_channel_open(_connection, channelNumber);
            const amqp_rpc_reply_t reply = amqp_get_rpc_reply(_connection);
            if (reply.reply_type != AMQP_RESPONSE_NORMAL)
                throw failureOf(reply, QStringLiteral("channel open"));
            _channel = channelNumber;
        }
        outcome->succeed(_channel);
    } catch (const AmqpException& error) {
        outcome->fail(std::make_exception_ptr(error));
    }
    // Also after a failure: if the connection is gone by then, this does nothing.
    turnAfterCommand();
}

void AmqpConnectionWorker::declareQueuePassive(QString name, std::shared_ptr<AmqpOutcome<bool>> outcome)
{
    // runOperation() fills this instead of throwing. Its errorOccurred therefore goes out before
    // the outcome is settled below.
    std::exception_ptr failure;
    runOperation(
        [&] {
            // Held in a variable because toBytes() only points into it while the request is sent.
            const QByteArray queue = name.toUtf8();
            amqp_queue_declare(_connection, _channel, toBytes(queue), /*passive*/ 1, /*durable*/ 1,
                /*exclusive*/ 0, /*auto_delete*/ 1, amqp_empty_table);
            const amqp_rpc_reply_t reply = amqp_get_rpc_reply(_connection);
            if (reply.reply_type != AMQP_RESPONSE_NORMAL)
                throw failureOf(reply, QStringLiteral("queue declare %1").arg(name));
        },
        &failure);
    failure ? outcome->fail(failure) : outcome->succeed(true);
}

void AmqpConnectionWorker::consume(
    QString queue, QString consumerTag, std::shared_ptr<AmqpOutcome<bool>> outcome)
{
    std::exception_ptr failure;
    runOperation(
        [&] {
            const QByteArray queueName = queue.toUtf8();
            const QByteArray tag = consumerTag.toUtf8();
            amqp_basic_consume(_connection, _channel, toBytes(queueName), toBytes(tag), /*no_local*/ 0,
                /*no_ack*/ 1, /*exclusive*/ 0, amqp_empty_table);
            const amqp_rpc_reply_t reply = amqp_get_rpc_reply(_connection);
            if (reply.reply_type != AMQP_RESPONSE_NORMAL)
                throw failureOf(reply, QStringLiteral("consume %1").arg(queue));
            // The tag in the broker's answer is kept rather than the requested one, since the
            // broker makes one up when the request leaves it empty. It is copied at once, as
            // decoded belongs to the library.
            const auto* ok = static_cast<const amqp_basic_consume_ok_t*>(reply.reply.decoded);
            _consumerTag = toText(ok->consumer_tag);
        },
        &failure);
    failure ? outcome->fail(failure) : outcome->succeed(true);
}

void AmqpConnectionWorker::closeChannel(std::shared_ptr<AmqpOutcome<bool>> outcome)
{
    // Nothing open counts as closed, so closing twice succeeds.
    if (!_connection || !_channel) {
        outcome->succeed(true);
        return;
    }
    // Before the request, so that gathered deliveries and consumerEnded go out ahead of the
    // outcome.
    endConsumer();
    const amqp_rpc_reply_t reply = amqp_channel_close(_connection, _channel, AMQP_REPLY_SUCCESS);
    _channel = 0;
    if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
        outcome->succeed(true);
        return;
    }
    const AmqpException error = failureOf(reply, QStringLiteral("channel close"));
    if (error.kind() != AmqpException::Kind::Channel)
        teardown();
    outcome->fail(std::make_exception_ptr(error));
}

void AmqpConnectionWorker::closeConnection(std::shared_ptr<AmqpOutcome<bool>> outcome)
{
    if (!_connection) {
        outcome->succeed(true);
        return;
    }
    // Ending on purpose: the consumer goes quietly, the caller knows why.
    _consumerTag.clear();
    const amqp_rpc_reply_t reply = amqp_connection_close(_connection, AMQP_REPLY_SUCCESS);
    // Whatever the broker answered, the connection is given up. Afterwards only the plain status
    // number in reply may be read: its decoded data went with the connection.
    teardown();
    if (reply.reply_type == AMQP_RESPONSE_NORMAL)
        outcome->succeed(true);
    else
        outcome->fail(std::make_exception_ptr(AmqpException(AmqpException::Kind::Connection,
            QStringLiteral("connection close: %1").arg(libraryErrorText(reply.library_error)))));
}

// Blocks the worker thread until connected or out of tries; commands queue up meanwhile. With 3
// tries there are two waits, as the third failure is thrown on without one. At least one try is
// made, even when the setting is 0.
void AmqpConnectionWorker::connectWithTries()
{
    for (int attempt = 1;; ++attempt) {
        try {
            connectOnce();
            watchSocket();
            return;
        } catch (const AmqpException& error) {
            // connectOnce() may have stopped halfway; the half-built connection must go before the
            // next try replaces the pointer.
            teardown();
            emit logLine(QStringLiteral("connection try %1 of %2 to %3:%4 failed: %5")
                             .arg(attempt)
                             .arg(_settings.connectionTries)
                             .arg(_settings.host)
                             .arg(_settings.port)
                             .arg(error.message()),
                false);
            // An interrupt during the try passes on that try's own error; one during the wait
            // below ends as "client closed".
            if (attempt >= _settings.connectionTries || _interrupted)
                throw;
        }
        QElapsedTimer waited;
        waited.start();
        // Slept in steps of 10 ms rather than at one stretch, so that an interrupt is noticed
        // quickly.
        while (!_interrupted && waited.elapsed() < _settings.waitBetweenTries.count())
            QThread::msleep(10);
        if (_interrupted)
            throw AmqpException(AmqpException::Kind::ConnectionFailed, QStringLiteral("client closed"));
    }
}

// Throws only ConnectionFailed for its own checks and leaves cleaning up to connectWithTries(),
// which finds the unfinished connection in _connection.
void AmqpConnectionWorker::connectOnce()
{
    const auto fail = [](const QString& message) {
        return AmqpException(AmqpException::Kind::ConnectionFailed, message);
    };
    _connection = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(_connection);
    if (!socket)
        throw fail(QStringLiteral("cannot create a socket"));
    // The TCP connect is done outside the library so that it obeys the interrupt flag as well as
    // the time-out. The finished descriptor is then handed to the library's socket, which closes
    // it with the connection.
    amqp_tcp_socket_set_sockfd(
        socket, openTcpConnection(_settings.host, _settings.port, _settings.operationTimeout, _interrupted));
    // The first limit covers the login, the second each later request: without it a broker that
    // never answers would hold this thread for good.
    timeval timeout = toTimeval(_settings.operationTimeout);
    amqp_set_handshake_timeout(_connection, &timeout);
    amqp_set_rpc_timeout(_connection, &timeout);

    // The broker cancels the consumer (basic.cancel) when its queue is deleted only for clients that say
    // they understand it; without it a deleted queue would leave a silent consumer behind.
    amqp_table_entry_t capability;
    capability.key = amqp_cstring_bytes("consumer_cancel_notify");
    capability.value.kind = AMQP_FIELD_KIND_BOOLEAN;
    capability.value.value.boolean = 1;
    const QByteArray name = _settings.connectionName.toUtf8();
    // The tables nest: "capabilities" holds a table whose one entry is the flag above. The entries
    // only point at capability and name, so all of them must live until the login returns.
    amqp_table_entry_t properties[2];
    properties[0].key = amqp_cstring_bytes("capabilities");
    properties[0].value.kind = AMQP_FIELD_KIND_TABLE;
    properties[0].value.value.table = amqp_table_t{1, &capability};
    properties[1].key = amqp_cstring_bytes("connection_name");
    properties[1].value.kind = AMQP_FIELD_KIND_UTF8;
    properties[1].value.value.bytes = toBytes(name);
    const amqp_table_t clientProperties{2, properties};

    // The temporary UTF-8 texts last until the end of this statement, long enough for the call.
    // Channel, frame and heartbeat values are proposals; the log line below shows the heartbeat
    // and frame size agreed with the broker.
    const amqp_rpc_reply_t login = amqp_login_with_properties(_connection,
        _settings.virtualHost.toUtf8().constData(), _settings.channelMax, _settings.frameMax,
        static_cast<int>(_settings.heartbeat.count()), &clientProperties, AMQP_SASL_METHOD_PLAIN,
        _settings.user.toUtf8().constData(), _settings.password.toUtf8().constData());
    // failureOf() is not used here: it would sort a refusal as Connection, while a login that
    // fails must count as ConnectionFailed.
    if (login.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION)
        throw fail(QStringLiteral("login: %1").arg(libraryErrorText(login.library_error)));
    if (login.reply_type != AMQP_RESPONSE_NORMAL)
        throw fail(QStringLiteral("login: %1").arg(serverCloseText(login)));
    emit logLine(QStringLiteral("connected to %1:%2 vhost[%3] heartbeatSec[%4] frameMax[%5]")
                     .arg(_settings.host)
                     .arg(_settings.port)
                     .arg(_settings.virtualHost)
                     .arg(amqp_get_heartbeat(_connection))
                     .arg(amqp_get_frame_max(_connection)),
        false);
}

void AmqpConnectionWorker::runOperation(const std::function<void()>& work, std::exception_ptr* failure)
{
    try {
        // Inside the try, so that a missing channel is reported just like a failed request:
        // through failure and errorOccurred.
        requireOpen(_channel);
        work();
    } catch (const AmqpException& error) {
        *failure = std::make_exception_ptr(error);
        emit errorOccurred(error);
    }
    turnAfterCommand();
}

void AmqpConnectionWorker::requireOpen(int channel) const
{
    // A missing connection is reported as a Channel failure too; opening a channel cures both.
    if (!_connection || !channel)
        throw AmqpException(AmqpException::Kind::Channel, QStringLiteral("no open channel"));
}

// More than a translation: it also resets the state, so after it _channel is 0 and, unless only
// the channel was closed, _connection is null. Callers pass failed replies only.
AmqpException AmqpConnectionWorker::failureOf(const amqp_rpc_reply_t& reply, const QString& what)
{
    switch (reply.reply_type) {
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            // Built first, because the close text lies in library memory that teardown() frees.
            const AmqpException error(
                AmqpException::Kind::Channel, what + QStringLiteral(": ") + serverCloseText(reply));
            // The broker waits for this answer before the channel number may be used again. The
            // connection stays open.
            amqp_channel_close_ok_t ok{};
            amqp_send_method(_connection, _channel, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
            endConsumer();
            _channel = 0;
            return error;
        } else {
            const AmqpException error(
                AmqpException::Kind::Connection, what + QStringLiteral(": ") + serverCloseText(reply));
            // Connection methods travel on channel 0, not on the consumer's channel.
            amqp_connection_close_ok_t ok{};
            amqp_send_method(_connection, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
            endConsumer();
            teardown();
            return error;
        }
    case AMQP_RESPONSE_LIBRARY_EXCEPTION: {
        const AmqpException error(kindOfLibraryError(reply.library_error),
            what + QStringLiteral(": ") + libraryErrorText(reply.library_error));
        endConsumer();
        teardown();
        return error;
    }
    default:
        endConsumer();
        teardown();
        return AmqpException(AmqpException::Kind::Fatal, what + QStringLiteral(": no reply"));
    }
}

// Called only after a complete login, since until then connectOnce() reads the socket itself.
void AmqpConnectionWorker::watchSocket()
{
    // The thread sleeps in its event loop, where commands come in at once, and wakes for the socket.
    _socketNotifier = new QSocketNotifier(amqp_get_sockfd(_connection), QSocketNotifier::Read, this);
    connect(_socketNotifier, &QSocketNotifier::activated, this, &AmqpConnectionWorker::poll);
    _heartbeatTurns->start();
}

bool AmqpConnectionWorker::holdsUnreadFrames() const
{
    // Two stores are asked: frames already decoded and queued, and raw bytes read from the socket
    // but not yet decoded. The null check matters after a failure within the same turn.
    return _connection && (amqp_frames_enqueued(_connection) || amqp_data_in_buffer(_connection));
}

void AmqpConnectionWorker::turnAfterCommand()
{
    // A request and its answer may have brought deliveries along; the socket tells nothing of them.
    if (holdsUnreadFrames())
        _nextTurn->start();
}

void AmqpConnectionWorker::poll()
{
    if (!_connection)
        return;
    // Decoded frames stay in the library's memory until released; without this a long-lived
    // connection would keep growing. It does nothing while frames are still queued.
    amqp_maybe_release_buffers(_connection);
    // Takes what the broker has sent already (a burst) in one turn, up to a limit.
    int delivered = deliverNext(noWait) ? 1 : 0;
    // Of 300 waiting deliveries, 256 are taken now and 44 in a later turn. Within a turn they go
    // out by 16: 40 deliveries leave as 16, 16 and, after the loop, 8. A frame that is no delivery
    // ends the loop, and the next turn goes on behind it.
    while (delivered > 0 && delivered < deliveriesPerTurn && holdsUnreadFrames() && deliverNext(noWait)) {
        ++delivered;
        if (_deliveries.size() >= deliveriesPerHandOver)
            flushDeliveries();
    }
    flushDeliveries();
    // What the library has read already raises no socket event: it gets the next turn.
    if (holdsUnreadFrames())
        _nextTurn->start();
}

void AmqpConnectionWorker::flushDeliveries()
{
    if (_deliveries.isEmpty())
        return;
    // The list is implicitly shared, so a queued signal keeps its messages when clear() empties
    // this one.
    emit messagesReceived(_deliveries);
    _deliveries.clear();
}

// Reads the next frame without waiting; true when it was a delivery (kept in _deliveries). The content
// header tells the body's size before the body is read: a body over the limit is read off the connection
// frame by frame and dropped, so it never stands in memory whole (the library's own reading holds it
// whole, and handing it over copied it once more).
bool AmqpConnectionWorker::deliverNext(const timeval& timeout)
{
    timeval wait = timeout;
    amqp_frame_t frame;
    const int status = amqp_simple_wait_frame_noblock(_connection, &frame, &wait);
    // Nothing to read is the normal end of a burst here, whereas inside a message the same status
    // is a failure.
    if (status == AMQP_STATUS_TIMEOUT)
        return false;
    if (status != AMQP_STATUS_OK) {
        loseConnection(status);
        return false;
    }
    if (frame.frame_type != AMQP_FRAME_METHOD || frame.payload.method.id != AMQP_BASIC_DELIVER_METHOD) {
        handleFrameOutsideDelivery(frame);
        return false;
    }
    // Every field is copied out now, as reading the content may release the memory behind deliver.
    const auto* deliver = static_cast<const amqp_basic_deliver_t*>(frame.payload.method.decoded);
    AmqpMessage message;
    message.consumerTag = toText(deliver->consumer_tag);
    message.exchange = toText(deliver->exchange);
    message.routingKey = toText(deliver->routing_key);
    message.deliveryTag = deliver->delivery_tag;
    message.redelivered = deliver->redelivered != 0;
    if (!readContent(frame.channel, message))
        return false;
    // A dropped message is still handed over, with an empty body and its announced size, but the
    // body reader is not run on it.
    if (message.droppedBodyBytes > 0)
        emit logLine(QStringLiteral("message of %1 bytes on %2 is over the limit of %3 bytes: dropped unread")
                         .arg(message.droppedBodyBytes)
                         .arg(message.consumerTag)
                         .arg(_settings.maxBodyBytes),
            true);
    else if (_bodyReader)
        message.readAhead = _bodyReader(message.body);
    _deliveries.append(std::move(message));
    return true;
}

// The next frame of the delivery being read on the channel; false (the connection or channel failed
// meanwhile) when there is none within the operation time-out.
bool AmqpConnectionWorker::nextContentFrame(amqp_channel_t channel, uint8_t type, amqp_frame_t& frame)
{
    // The limit holds for each frame, not for the whole message, so a large body may take longer
    // as long as its frames keep coming.
    timeval wait = toTimeval(_settings.operationTimeout);
    int status = amqp_simple_wait_frame_noblock(_connection, &frame, &wait);
    if (status == AMQP_STATUS_OK && frame.channel != channel) {
        // Only the connection's own methods come in between (the broker closing it).
        handleFrameOutsideDelivery(frame);
        return false;
    }
    // A frame of the wrong type means the stream can no longer be followed. The status is one that
    // sorts as Fatal, and the connection is dropped.
    if (status == AMQP_STATUS_OK && frame.frame_type != type)
        status = AMQP_STATUS_UNEXPECTED_STATE;
    if (status != AMQP_STATUS_OK) {
        loseConnection(status);
        return false;
    }
    return true;
}

// The content header and body frames of the delivery just read; false when they did not come.
bool AmqpConnectionWorker::readContent(amqp_channel_t channel, AmqpMessage& message)
{
    amqp_frame_t frame;
    if (!nextContentFrame(channel, AMQP_FRAME_HEADER, frame))
        return false;
    const auto* properties = static_cast<const amqp_basic_properties_t*>(frame.payload.properties.decoded);
    // Optional properties are valid only when their flag is set; without it contentType stays
    // empty.
    if (properties->_flags & AMQP_BASIC_CONTENT_TYPE_FLAG)
        message.contentType = toText(properties->content_type);
    // Compared unsigned, so a huge announced size cannot turn negative and pass. A body of exactly
    // the limit is kept. Memory is reserved only after this check.
    const quint64 size = frame.payload.properties.body_size;
    const bool keep = size <= quint64(_settings.maxBodyBytes);
    if (keep)
        message.body.reserve(qsizetype(size));
    else
        message.droppedBodyBytes = qint64(std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max())));
    // Counts bytes, not frames: a body of 10 bytes in pieces of 4, 4 and 2 ends after the third.
    // An empty body has no body frame, and the loop is skipped.
    for (quint64 received = 0; received < size;) {
        if (!nextContentFrame(channel, AMQP_FRAME_BODY, frame))
            return false;
        const amqp_bytes_t& piece = frame.payload.body_fragment;
        received += piece.len;
        // For a dropped body the library's buffers are released after each piece, otherwise they
        // would add up to the whole body.
        if (keep)
            message.body.append(static_cast<const char*>(piece.bytes), qsizetype(piece.len));
        else
            amqp_maybe_release_buffers_on_channel(_connection, channel);
    }
    return true;
}

// A frame that is not a delivery: the broker cancelling the consumer or closing the channel or the
// connection; anything else is of no interest to a consumer with automatic acknowledgement.
void AmqpConnectionWorker::handleFrameOutsideDelivery(const amqp_frame_t& frame)
{
    if (frame.frame_type != AMQP_FRAME_METHOD)
        return;
    switch (frame.payload.method.id) {
    case AMQP_BASIC_CANCEL_METHOD:
        // Logged first, because endConsumer() clears the tag. Channel and connection stay open.
        emit logLine(QStringLiteral("the broker cancelled the consumer %1").arg(_consumerTag), false);
        endConsumer();
        return;
    // A returned message brings its own content frames; they are read off with it and thrown away.
    case AMQP_BASIC_RETURN_METHOD: {
        amqp_message_t returned;
        amqp_read_message(_connection, frame.channel, &returned, 0);
        amqp_destroy_message(&returned);
        return;
    }
    case AMQP_CHANNEL_CLOSE_METHOD:
    case AMQP_CONNECTION_CLOSE_METHOD: {
        // Dressed up as a failed reply, so that failureOf() acknowledges and cleans up as it does
        // for a request. No operation is waiting here, so lose() has to report it.
        amqp_rpc_reply_t reply{};
        reply.reply_type = AMQP_RESPONSE_SERVER_EXCEPTION;
        reply.reply = frame.payload.method;
        lose(failureOf(reply, QStringLiteral("consume")));
        return;
    }
    default:
        return;
    }
}

void AmqpConnectionWorker::loseConnection(int status)
{
    endConsumer();
    teardown();
    lose(AmqpException(kindOfLibraryError(status), libraryErrorText(status)));
}

// Only reports; the callers have already reset the state.
void AmqpConnectionWorker::lose(const AmqpException& error)
{
    flushDeliveries();
    emit logLine(error.toString(), true);
    emit errorOccurred(error);
}

void AmqpConnectionWorker::endConsumer()
{
    // Ahead of the tag check and the signal, so receivers get the last messages before they hear
    // that the consumer is gone.
    flushDeliveries();
    if (_consumerTag.isEmpty())
        return;
    // Cleared before the signal, so that a second call on the same failure path finds no tag and
    // consumerEnded comes once per consumer.
    const QString tag = std::exchange(_consumerTag, QString());
    emit consumerEnded(tag);
}

// Can be repeated and copes with a half-built connection. It leaves _consumerTag and _deliveries
// alone: where the end must be announced, endConsumer() goes first.
void AmqpConnectionWorker::teardown()
{
    _heartbeatTurns->stop();
    _nextTurn->stop();
    // Before the library closes the socket, so that the event loop never watches a closed descriptor; the
    // notifier may be the one whose signal runs this.
    if (_socketNotifier) {
        _socketNotifier->setEnabled(false);
        std::exchange(_socketNotifier, nullptr)->deleteLater();
    }
    _channel = 0;
    if (_connection) {
        amqp_destroy_connection(_connection);
        _connection = nullptr;
    }
}
