/*
 * Takes reports from the program, stores them on disk and posts them to the crash service. A
 * normal report passes the repeat filter, becomes an event, is sampled, queued and sent; its file
 * is removed when the reply settles its fate. A crash report is only stored, and sendQueued()
 * picks it up later. Failed sends share one retry timer, which runs the whole queue again. Without
 * a valid address nothing is stored or sent, and normal reports end in the log.
 */
#include "ServiceCrashReporter.h"

#include "CrashEnvelope.h"
#include "Log.h"
#include "SecretMask.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace {
// A report that has not gone out by then is given up: reports must not pile up behind a dead link.
constexpr int sendTimeoutMs = 15000;
} // namespace

ServiceCrashReporter::ServiceCrashReporter(Options options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _meta{_options.release.isEmpty() ? QStringLiteral("guest-screen@" GUEST_SCREEN_VERSION)
                                       : _options.release,
          _options.environment}
    , _queue(_options.queueDirectory)
    , _repeats(_options.repeatWindow)
{
    _retryTimer.setSingleShot(true);
    // A retry is simply another pass over the queue folder, so it needs no list of failed reports.
    connect(&_retryTimer, &QTimer::timeout, this, &ServiceCrashReporter::sendQueued);
    if (_options.dsn.isEmpty())
        return;
    // The whole address is registered as a secret before it is parsed, so an invalid one is
    // covered too. The key is added separately because it also appears without the rest of the
    // address.
    SecretMask::add(_options.dsn);
    _dsn = CrashDsn::parse(_options.dsn);
    if (_dsn)
        SecretMask::add(_dsn->publicKey);
    else
        logW(QStringLiteral("Crash report address is not valid: reports are only logged"));
}

QString ServiceCrashReporter::clientName()
{
    return QStringLiteral("guest-screen/" GUEST_SCREEN_VERSION);
}

void ServiceCrashReporter::captureException(
    const QString& type, const QString& message, const QString& stackTrace, const QVariantMap& extra)
{
    if (QThread::currentThread() != thread()) { // the network and the log belong to the GUI thread
        // The lambda copies its arguments, so they outlive the caller's; the method then starts
        // again on the object's own thread.
        QMetaObject::invokeMethod(
            this, [=, this] { captureException(type, message, stackTrace, extra); }, Qt::QueuedConnection);
        return;
    }
    try {
        // The filter comes first, so a repeat costs no event, file or request.
        const std::optional<int> repeats = admit(QStringLiteral("exception"), type, message);
        if (!repeats)
            return;
        QVariantMap extras = extra;
        // Tells the service how many equal reports were held back before this one.
        if (*repeats > 0)
            extras.insert(QStringLiteral("repeats_since_last_report"), *repeats);
        const QString eventId = crashevent::newEventId();
        deliver(eventId, crashevent::exception(eventId, type, message, stackTrace, extras, _meta),
            QStringLiteral("level[error] type[%1] message[%2]").arg(type, message));
    } catch (const std::exception& e) {
        logW(QStringLiteral("Crash report failed error[%1]").arg(QString::fromUtf8(e.what())));
    }
}

void ServiceCrashReporter::captureEvent(const QString& message, Level level, const QVariantMap& extra)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [=, this] { captureEvent(message, level, extra); }, Qt::QueuedConnection);
        return;
    }
    try {
        // The level is part of the fingerprint, so the same text as a warning and as an error is
        // counted separately.
        const std::optional<int> repeats = admit(QStringLiteral("message"), QString::number(int(level)), message);
        if (!repeats)
            return;
        QVariantMap extras = extra;
        if (*repeats > 0)
            extras.insert(QStringLiteral("repeats_since_last_report"), *repeats);
        const QString eventId = crashevent::newEventId();
        const Json event = crashevent::message(eventId, message, level, extras, _meta);
        deliver(eventId, event,
            QStringLiteral("level[%1] message[%2]")
                .arg(QString::fromStdString(event.at("level").get<std::string>()), message));
    } catch (const std::exception& e) {
        logW(QStringLiteral("Crash report failed error[%1]").arg(QString::fromUtf8(e.what())));
    }
}

// Works in the calling thread, past the filter, the sampling and the network: a queued call or a
// reply would need an event loop that may not run again. The file waits for a later sendQueued().
void ServiceCrashReporter::captureCrash(
    const QString& type, const QString& message, const QString& stackTrace)
{
    if (!_dsn) // the error line of the caller is all there is
        return;
    try {
        const QString eventId = crashevent::newEventId();
        Json event = crashevent::exception(eventId, type, message, stackTrace, {}, _meta);
        // Replaces the "error" that exception() sets for every event.
        event["level"] = "fatal";
        _queue.store(crashenvelope::build(eventId, event));
    } catch (...) { // the process is ending: nothing more to do
    }
}

// Serves both the start of the program and the retry timer.
void ServiceCrashReporter::sendQueued()
{
    if (!_dsn)
        return;
    for (const QString& file : _queue.pending()) {
        // A file whose reply is still outstanding would otherwise be posted twice.
        if (_sending.contains(file))
            continue;
        const QByteArray envelope = CrashReportQueue::read(file);
        // Empty stands for unreadable, oversized or truly empty; the file is removed so that it is
        // not met again on every pass.
        if (envelope.isEmpty()) {
            CrashReportQueue::remove(file);
            continue;
        }
        QString eventId;
        try {
            // Only the first line, the envelope header, is parsed; it carries the id that the log
            // lines need.
            eventId = QString::fromStdString(
                json::parse(envelope.left(envelope.indexOf('\n'))).at("event_id").get<std::string>());
        } catch (const std::exception&) {
            logW(QStringLiteral("Queued crash report is not readable, dropped"));
            CrashReportQueue::remove(file);
            continue;
        }
        logI(QStringLiteral("Sending queued crash report eventId[%1]").arg(eventId));
        send(eventId, envelope, file);
    }
}

void ServiceCrashReporter::deliver(const QString& eventId, const Json& event, const QString& summary)
{
    if (!_dsn) {
        logI(QStringLiteral("Crash report not sent (no service address) eventId[%1] %2")
                 .arg(eventId, summary));
        return;
    }
    // generateDouble() lies in [0, 1), so a rate of 0.25 lets about a quarter through and 0 lets
    // none.
    if (_options.sampleRate < 1.0 && QRandomGenerator::global()->generateDouble() >= _options.sampleRate)
        return;
    const QByteArray envelope = crashenvelope::build(eventId, event);
    // Stored before it is posted, so the report survives if the process ends while the request is
    // under way.
    const QString queuedFile = _queue.store(envelope);
    if (queuedFile.isEmpty())
        logW(QStringLiteral("Crash report not queued on disk eventId[%1] bytes[%2]")
                 .arg(eventId, QString::number(envelope.size())));
    // Without a file the report still gets this one attempt, but no retry.
    send(eventId, envelope, queuedFile);
}

// Needs a parsed address: both callers return early when there is none.
void ServiceCrashReporter::send(const QString& eventId, const QByteArray& envelope, const QString& queuedFile)
{
    QNetworkRequest request(_dsn->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setHeader(QNetworkRequest::UserAgentHeader, clientName());
    request.setRawHeader(QByteArrayLiteral("X-Sentry-Auth"), _dsn->authHeader(clientName()));
    // A redirect would carry the key in the header to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(sendTimeoutMs);

    if (!queuedFile.isEmpty())
        _sending.insert(queuedFile);
    QNetworkReply* reply = _network.post(request, envelope);
    connect(reply, &QNetworkReply::finished, this, [this, reply, eventId, queuedFile] {
        reply->deleteLater();
        // Released before the outcome is handled, so that a retry can pick the file up again.
        _sending.remove(queuedFile);
        // Without any HTTP answer, after a timeout for instance, the attribute is empty and the
        // status 0, which counts as worth another try.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // A client error will not turn into a success by trying again; anything else may.
        const bool refusedForGood = status >= 400 && status < 500 && status != 408 && status != 429;
        // Status 400 removes the file, as repeating it would fail the same way; 408, 429, 503 and
        // a redirect that was not followed keep it.
        if (!queuedFile.isEmpty() && (delivered || refusedForGood))
            CrashReportQueue::remove(queuedFile);
        if (delivered) {
            // The link works again, so the next failure starts from the shortest wait.
            _retryAttempt = 0;
            if (_options.debug)
                logD(QStringLiteral("Crash report delivered eventId[%1]").arg(eventId));
            return;
        }
        logW(QStringLiteral("Crash report not delivered eventId[%1] host[%2] status[%3] error[%4]")
                 .arg(eventId, reply->url().host(), QString::number(status), reply->errorString()));
        if (!queuedFile.isEmpty() && !refusedForGood)
            scheduleRetry();
    });
}

void ServiceCrashReporter::scheduleRetry()
{
    // One retry pending for the whole queue: the reports failing together are sent again together.
    if (_retryTimer.isActive())
        return;
    // Doubles with each attempt: if retryFirst were 5 s, the waits would be 5, 10, 20 s and so on
    // up to retryMax. Limiting the exponent to 20 keeps the shift in range however long the
    // failures last.
    const std::chrono::milliseconds doubled = _options.retryFirst * (1LL << std::min(_retryAttempt, 20));
    const std::chrono::milliseconds wait = std::min(_options.retryMax, doubled);
    ++_retryAttempt;
    _retryTimer.start(wait);
}

std::optional<int> ServiceCrashReporter::admit(const QString& kind, const QString& type, const QString& message)
{
    // The line feeds keep the three fields apart, so that "a" with "bc" does not equal "ab" with
    // "c".
    const std::optional<int> repeats = _repeats.admit(kind + QLatin1Char('\n') + type + QLatin1Char('\n') + message);
    if (!repeats)
        logD(QStringLiteral("Crash report repeats one sent lately, counted: %1").arg(message));
    return repeats;
}
