/*
 * Checks ServiceCrashReporter, its queue on disk and the start-up call initCrashReporting against
 * a local HTTP receiver, which records requests and answers with a status the test chooses. A
 * report is masked, built into a three-line envelope and posted; if delivery fails it stays in the
 * queue for a retry or the next start. The default queue directory, the mask and the service
 * registry are shared by the tests, so cleanup empties them each time. Sending is asynchronous:
 * what must arrive is polled for, and what must not arrive is given a fixed time to show up.
 */
#include "CrashEvent.h"
#include "CrashReceiver.h"
#include "CrashReportQueue.h"
#include "CrashReporting.h"
#include "LogProbe.h"
#include "Logger.h"
#include "SecretMask.h"
#include "ServiceCrashReporter.h"
#include "ServiceRegistry.h"
#include "TestMain.h"

#include <QDir>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

// QtTest stores table columns as QVariant, so the level must be known as a metatype. The macro
// specialises a template and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(CrashReporter::Level)

namespace {
using testsupport::EnvelopeReceiver;
using testsupport::publicKey;
using testsupport::ReceivedRequest;

// A crash address on a loopback port that nobody listens on any more.
QString unreachableDsn()
{
    // Lets the system pick a free port. The server closes when the function returns, after the
    // port number has been put into the address, and connections to that port are then refused.
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        qFatal("no free loopback port");
    return QStringLiteral("http://%1@127.0.0.1:%2/42").arg(QLatin1String(publicKey)).arg(closed.serverPort());
}

// The payload is kept as raw bytes beside its parsed form, because the item header states its
// length in bytes.
struct Envelope {
    Json header;
    Json itemHeader;
    QByteArray payloadBytes;
    Json event;
};

Envelope parseEnvelope(const QByteArray& body)
{
    // Three lines that each end in a line feed split into four parts, the last one empty. A raw
    // line feed inside the payload would give more parts and be reported here.
    const QList<QByteArray> lines = body.split('\n');
    if (lines.size() != 4 || !lines[3].isEmpty())
        throw std::runtime_error("an envelope is three lines, each ending in a line feed");
    return {json::parse(lines[0]), json::parse(lines[1]), lines[2], json::parse(lines[2])};
}

// get throws when the value is not a string, so a field of the wrong type fails the test instead
// of reading as empty.
QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}
} // namespace

class TestCrashReporter : public QObject {
    Q_OBJECT

private slots:
    void init() { LoggerRegistry::registerLogger(false); }
    // Runs after each test, failed ones too. A report left in the default directory would be sent
    // by a later test's reporter and spoil its count of requests, and a remembered secret would go
    // on masking text.
    void cleanup()
    {
        ServiceRegistry::instance().reset();
        SecretMask::clear();
        QDir(CrashReportQueue().directory()).removeRecursively();
    }

    void sendsAnExceptionEnvelope()
    {
        EnvelopeReceiver receiver;
        // Port 0 means that the receiver could not listen; without this check the test would only
        // time out later.
        QVERIFY(receiver.port);
        const QString secret = QStringLiteral("broker-password-1");
        // The secret must be known before the report is captured, since the text is masked as the
        // report is made.
        SecretMask::add(secret);
        ServiceCrashReporter reporter({.dsn = receiver.dsn()});

        // The newest call comes first, as stack traces are printed. The third frame has no
        // function or source line, just an address and its library.
        const QString trace
            = " 0# inner() at /src/a.cpp:10\n 1# outer() at /src/b.cpp:20\n 2# 0x00007f in /lib/libc.so.6\n";
        // The extra values try both ways of masking: password and the nested accessToken are
        // hidden because of their names, whatever they hold, while the note has a harmless name
        // and only the known secret inside it is replaced.
        reporter.captureException("StateError", "login failed with " + secret, trace,
            {{"terminalId", "t-1"}, {"count", 3}, {"password", "p4ss"},
                {"nested", QVariantMap{{"accessToken", "tok"}, {"note", "saw " + secret}}}});
        QTRY_COMPARE(receiver.requests.size(), 1);

        const ReceivedRequest& request = receiver.requests[0];
        QCOMPARE(request.project, "42");
        QCOMPARE(request.method, QHttpServerRequest::Method::Post);
        QCOMPARE(request.authHeader,
            "Sentry sentry_version=7, sentry_key=" + QByteArray(publicKey)
                + ", sentry_client=" + ServiceCrashReporter::clientName().toUtf8());
        QCOMPARE(request.contentType, "application/x-sentry-envelope");
        // The key belongs in the authorization header only, not in the body.
        QVERIFY(!request.body.contains(publicKey));
        QVERIFY(!request.body.contains(secret.toUtf8()));
        QVERIFY(!request.body.contains("p4ss"));
        // The quote is part of the search so that it finds the value "tok" itself and not a longer
        // word that contains these letters.
        QVERIFY(!request.body.contains("tok\""));

        const Envelope envelope = parseEnvelope(request.body);
        const QString eventId = text(envelope.event["event_id"]);
        // The id is 32 small hex digits without hyphens, and the envelope header must carry the
        // same one as the event.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(eventId).hasMatch());
        QCOMPARE(text(envelope.header["event_id"]), eventId);
        QVERIFY(envelope.header.contains("sent_at"));
        QVERIFY(!envelope.header.contains("dsn"));
        QCOMPARE(text(envelope.itemHeader["type"]), "event");
        // The length covers exactly the payload, without the line feed that ends it.
        QCOMPARE(envelope.itemHeader["length"].get<qsizetype>(), envelope.payloadBytes.size());

        const Json& event = envelope.event;
        QCOMPARE(text(event["platform"]), "native");
        QCOMPARE(text(event["level"]), "error");
        QVERIFY(text(event["release"]).startsWith("guest-screen@"));
        QCOMPARE(text(event["environment"]), "production");
        QVERIFY(!text(event["contexts"]["os"]["name"]).isEmpty());
        const Json& exception = event["exception"]["values"][0];
        QCOMPARE(text(exception["type"]), "StateError");
        QCOMPARE(text(exception["value"]), "login failed with ********");
        // The event lists frames in the reverse order of the trace: #2, the library without a
        // function, becomes frames[0], and #0, inner(), becomes frames[2].
        const Json& frames = exception["stacktrace"]["frames"];
        QCOMPARE(frames.size(), 3u); // oldest call first
        QCOMPARE(text(frames[0]["package"]), "/lib/libc.so.6");
        QCOMPARE(text(frames[2]["function"]), "inner()");
        QCOMPARE(text(frames[2]["filename"]), "/src/a.cpp");
        QCOMPARE(frames[2]["lineno"].get<int>(), 10);

        const Json& extra = event["extra"];
        QCOMPARE(text(extra["terminalId"]), "t-1");
        QCOMPARE(extra["count"].get<int>(), 3);
        QCOMPARE(text(extra["password"]), "********");
        QCOMPARE(text(extra["nested"]["accessToken"]), "********");
        QCOMPARE(text(extra["nested"]["note"]), "saw ********");
    }

    // The level is passed as the enum and must arrive as the word beside it.
    void sendsAMessageEvent_data()
    {
        QTest::addColumn<CrashReporter::Level>("level");
        QTest::addColumn<QString>("name");
        QTest::newRow("info") << CrashReporter::Level::Info << "info";
        QTest::newRow("warning") << CrashReporter::Level::Warning << "warning";
        QTest::newRow("error") << CrashReporter::Level::Error << "error";
        QTest::newRow("fatal") << CrashReporter::Level::Fatal << "fatal";
    }
    void sendsAMessageEvent()
    {
        QFETCH(CrashReporter::Level, level);
        QFETCH(QString, name);
        EnvelopeReceiver receiver;
        ServiceCrashReporter reporter({.dsn = receiver.dsn()});
        reporter.captureEvent("HTTP 500 /api/v1/tasks/", level, {{"status", 500}});
        QTRY_COMPARE(receiver.requests.size(), 1);

        const Json event = parseEnvelope(receiver.requests[0].body).event;
        QCOMPARE(text(event["level"]), name);
        QCOMPARE(text(event["message"]["formatted"]), "HTTP 500 /api/v1/tasks/");
        QCOMPARE(event["extra"]["status"].get<int>(), 500);
        // A message event carries no exception, not even at the levels error and fatal.
        QVERIFY(!event.contains("exception"));
    }

    void reportFromAnotherThreadGoesOutFromTheGuiThread()
    {
        EnvelopeReceiver receiver;
        ServiceCrashReporter reporter({.dsn = receiver.dsn()});
        // The worker holds the reporter by reference, which is sound because the thread has ended
        // before the reporter is destroyed.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            reporter.captureException("WorkerError", "from a worker");
            reporter.captureEvent("worker event");
        }));
        worker->start();
        // Waiting here blocks this thread's event loop, so the captures must return without its
        // help; one that waited for this thread would run into the 5 seconds. The requests go out
        // once the polling below runs the loop again.
        QVERIFY(worker->wait(5000));
        QTRY_COMPARE(receiver.requests.size(), 2);
    }

    void credentialKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("credential");
        // The same kinds of name in different spellings: joined words, underscores, capitals, and
        // a credential word at the start or the end.
        for (const char* key : {"password", "brokerPassword", "client_secret", "accessToken", "refresh_token",
                 "Authorization", "dsn", "apiKey", "api_key", "Cookie", "credentials", "defaultPin"})
            QTest::newRow(key) << key << true;
        // "pinned" and "shipping" contain the letters of "pin" but are no credentials, while
        // "defaultPin" above is one. The match must go by words, not by letters.
        for (const char* key : {"terminalId", "url", "status", "count", "pinned", "shipping"})
            QTest::newRow(key) << key << false;
    }
    void credentialKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, credential);
        QCOMPARE(crashevent::isCredentialKey(key), credential);
    }

    // Without a usable address a report is one log line and nothing goes out.
    void withoutAddressOnlyLogs_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::newRow("empty") << "";
        // PORT and KEY are placeholders, filled in by the test once the receiver has its port.
        // Each row lacks or changes one part that a usable address needs.
        QTest::newRow("no key") << "http://127.0.0.1:PORT/42";
        QTest::newRow("no project") << "http://KEY@127.0.0.1:PORT/";
        QTest::newRow("not http") << "ftp://KEY@127.0.0.1:PORT/42";
    }
    void withoutAddressOnlyLogs()
    {
        QFETCH(QString, dsn);
        EnvelopeReceiver receiver;
        dsn.replace("PORT", QString::number(receiver.port)).replace("KEY", publicKey);
        ServiceCrashReporter reporter({.dsn = dsn});

        reporter.captureException("StateError", "boom", " 0# inner() at /src/a.cpp:10");
        // Nothing can be polled for when no request is expected, so the test gives a wrong one
        // time to arrive.
        QTest::qWait(200);
        QVERIFY(receiver.requests.isEmpty());
        const QStringList lines = testsupport::loggedLines("Crash report not sent");
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("type[StateError] message[boom]"));
        // The key must stay out of the log even when the address that holds it is rejected.
        QVERIFY(testsupport::loggedLines(publicKey).isEmpty());
    }

    void undeliverableReportIsLoggedOnce_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("status");
        QTest::newRow("connection refused") << true << 0;
        QTest::newRow("server error") << false << 500;
        // A redirect counts as a failed delivery: the report must not go on to another place.
        QTest::newRow("redirect is not followed") << false << 302;
    }
    void undeliverableReportIsLoggedOnce()
    {
        QFETCH(bool, refused);
        QFETCH(int, status);
        EnvelopeReceiver receiver;
        // In the refused row the status is 0 but goes unused, because the address is replaced
        // below by one that does not lead to this receiver.
        receiver.status = QHttpServerResponse::StatusCode(status);
        QString dsn = receiver.dsn();
        if (refused)

            dsn = unreachableDsn();
        ServiceCrashReporter reporter({.dsn = dsn});

        reporter.captureEvent("boom", CrashReporter::Level::Error);
        QTRY_COMPARE_WITH_TIMEOUT(testsupport::loggedLines("Crash report not delivered").size(), 1, 10000);
        // Polling stops at the first line; the short wait lets a second one appear before the
        // lines are counted again.
        QTest::qWait(100);
        const QStringList lines = testsupport::loggedLines("Crash report not delivered");
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("host[127.0.0.1]"));
        QVERIFY(!lines[0].contains(publicKey));
    }

    void crashIsQueuedMaskedAndSentAtNextStart()
    {
        EnvelopeReceiver receiver;
        SecretMask::add(QStringLiteral("hunter2-secret-value"));
        {
            ServiceCrashReporter ending({.dsn = receiver.dsn()});
            // captureCrash must write the report to disk itself, as the process may end right
            // after it. It sends nothing: the receiver is still empty 100 ms later.
            ending.captureCrash(
                "std::terminate", "boom hunter2-secret-value", " 0# inner() at /src/a.cpp:10");
            const QStringList queued = CrashReportQueue().pending();
            QCOMPARE(queued.size(), 1); // on disk before the call returns: abort() follows
            const QByteArray stored = CrashReportQueue::read(queued.first());
            // The file is checked as well as the request, because an unmasked secret on disk would
            // outlive the process.
            QVERIFY(!stored.contains("hunter2"));
            QVERIFY(stored.contains(SecretMask::mask));
            QTest::qWait(100);
            QVERIFY(receiver.requests.isEmpty());
        }
        DeploymentSettings settings; // the next start
        settings.crashDsn = receiver.dsn();
        // Start-up sends what the ending run left in the queue, without any new report.
        initCrashReporting(ConfigProduct(settings));
        QTRY_COMPARE(receiver.requests.size(), 1);
        const Envelope envelope = parseEnvelope(receiver.requests[0].body);
        QCOMPARE(text(envelope.event["level"]), "fatal");
        QCOMPARE(text(envelope.event["exception"]["values"][0]["type"]), "std::terminate");
        QTRY_VERIFY(CrashReportQueue().pending().isEmpty()); // delivered: gone from the queue
    }

    void undeliveredReportIsSentAtNextStart_data()
    {
        QTest::addColumn<int>("status"); // 0: nobody listens
        QTest::addColumn<bool>("keptForNextStart");
        QTest::newRow("connection refused") << 0 << true;
        QTest::newRow("server error") << 503 << true;
        // A 400 means that the service will not take this report later either, so it is dropped.
        // With 503 or no connection it may still be accepted, and it is kept.
        QTest::newRow("refused for good") << 400 << false;
    }
    void undeliveredReportIsSentAtNextStart()
    {
        QFETCH(int, status);
        QFETCH(bool, keptForNextStart);
        {
            // The first reporter and its receiver live only in this block, so just the queue on
            // disk carries the report over to the next reporter.
            EnvelopeReceiver failing;
            failing.status = QHttpServerResponse::StatusCode(status);
            QString dsn = failing.dsn();
            if (status == 0)

                dsn = unreachableDsn();
            ServiceCrashReporter reporter({.dsn = dsn});
            reporter.captureEvent("lost on the way", CrashReporter::Level::Error);
            // The log line marks the end of the delivery attempt, after which the queue can be
            // checked.
            QTRY_COMPARE_WITH_TIMEOUT(
                testsupport::loggedLines("Crash report not delivered").size(), 1, 10000);
        }
        QCOMPARE(CrashReportQueue().pending().size(), keptForNextStart ? 1 : 0);

        EnvelopeReceiver later;
        ServiceCrashReporter next({.dsn = later.dsn()});
        next.sendQueued();
        if (keptForNextStart) {
            QTRY_COMPARE(later.requests.size(), 1);
            QCOMPARE(
                text(parseEnvelope(later.requests[0].body).event["message"]["formatted"]), "lost on the way");
        }
        QTRY_VERIFY(CrashReportQueue().pending().isEmpty());
        // Gives a second copy time to arrive, or any request at all in the row where the report
        // was dropped.
        QTest::qWait(50);
        QCOMPARE(later.requests.size(), keptForNextStart ? 1 : 0);
    }

    // A report the service did not take is sent again while the display runs, each wait twice the one
    // before up to the limit, and leaves the queue once delivered; then the retries stop.
    void undeliveredReportIsRetriedWhileRunning()
    {
        using namespace std::chrono_literals;
        EnvelopeReceiver receiver;
        receiver.status = QHttpServerResponse::StatusCode::ServiceUnavailable;
        // With these times the attempts come at once, then after waits of 100 ms, 200 ms and again
        // 200 ms, the limit. The fourth request is therefore due after about half a second.
        ServiceCrashReporter reporter({.dsn = receiver.dsn(), .retryFirst = 100ms, .retryMax = 200ms});
        reporter.captureEvent("lost on the way", CrashReporter::Level::Error);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.requests.size(), 4, 10000);
        // Four attempts must still leave one file: a retry sends the stored report again and does
        // not queue a copy.
        QCOMPARE(CrashReportQueue().pending().size(), 1);
        for (const ReceivedRequest& request : std::as_const(receiver.requests))
            QCOMPARE(text(parseEnvelope(request.body).event["message"]["formatted"]), "lost on the way");

        // The next retry is now accepted, which must both empty the queue and end the retries.
        receiver.status = QHttpServerResponse::StatusCode::Ok;
        QTRY_VERIFY_WITH_TIMEOUT(CrashReportQueue().pending().isEmpty(), 5000);
        const qsizetype sent = receiver.requests.size();
        // The wait is longer than the longest pause of 200 ms, so one more retry would be seen.
        QTest::qWait(500);
        QCOMPARE(receiver.requests.size(), sent);
        QVERIFY(!reporter.isRetryScheduled());
    }

    // The same report again within the repeat window is counted, not sent; the first one after the window
    // goes out with the count. Other reports are not held back meanwhile.
    void repeatedReportIsCountedNotSent()
    {
        using namespace std::chrono_literals;
        EnvelopeReceiver receiver;
        ServiceCrashReporter reporter({.dsn = receiver.dsn(), .repeatWindow = 400ms});
        // Of these five equal reports the first is sent and the other four are counted.
        for (int i = 0; i < 5; ++i)
            reporter.captureException("TimeoutError", "the terminals service does not answer");
        // The type is the same but the message differs, so this is a different report and goes out
        // at once. That makes two requests.
        reporter.captureException("TimeoutError", "the broker does not answer");
        QTRY_COMPARE(receiver.requests.size(), 2);
        // Outlasts the 400 ms window, so the next equal report is sent and carries the count.
        QTest::qWait(500);
        reporter.captureException("TimeoutError", "the terminals service does not answer");
        QTRY_COMPARE(receiver.requests.size(), 3);
        const Envelope first = parseEnvelope(receiver.requests[0].body);
        const Envelope again = parseEnvelope(receiver.requests[2].body);
        QVERIFY(!first.event["extra"].contains("repeats_since_last_report"));
        // The count covers the four held back, neither the first report nor this one.
        QCOMPARE(again.event["extra"]["repeats_since_last_report"].get<int>(), 4);
        QTRY_VERIFY(CrashReportQueue().pending().isEmpty());
    }

    void queueIsBoundedInCountAndSize()
    {
        QTemporaryDir dir;
        // Uses a directory of its own, so the limits are tested apart from the queue that the
        // reporters use.
        const CrashReportQueue queue(dir.path());
        // store returns the name of the new file, or an empty string when it refuses. Each report
        // holds its own number, which shows later which ones were kept.
        for (int i = 1; i <= CrashReportQueue::maxReports + 5; ++i)
            QVERIFY(!queue.store(QByteArray::number(i)).isEmpty());
        QStringList kept;
        // pending lists the oldest report first. After five more than the limit, 1 to 5 are gone
        // and the list begins with 6.
        for (const QString& file : queue.pending())
            kept << QString::fromLatin1(CrashReportQueue::read(file));
        QCOMPARE(kept.size(), CrashReportQueue::maxReports);
        QCOMPARE(kept.first(), QStringLiteral("6")); // the oldest gave way
        QCOMPARE(kept.last(), QString::number(CrashReportQueue::maxReports + 5));

        // One byte over the size limit is refused outright, and no older report is pushed out for
        // it.
        QVERIFY(queue.store(QByteArray(CrashReportQueue::maxReportBytes + 1, 'x')).isEmpty());
        QCOMPARE(queue.pending().size(), CrashReportQueue::maxReports);
    }

    void startRegistersTheReporter()
    {
        EnvelopeReceiver receiver;
        DeploymentSettings settings;
        // Another project number than in the other tests shows that the project is taken from the
        // configured address.
        settings.crashDsn = receiver.dsn("7");
        const ConfigProduct config(settings);
        initCrashReporting(config);
        QVERIFY(ServiceRegistry::instance().isRegistered<CrashReporter>());

        // reportEvent and reportException are given no reporter; they reach the one that start-up
        // registered.
        reportEvent("from a lower layer", CrashReporter::Level::Warning);
        reportException("RequestException", "timeout", currentStackTrace());
        QTRY_COMPARE(receiver.requests.size(), 2);
        QCOMPARE(receiver.requests[0].project, "7");
        QCOMPARE(text(parseEnvelope(receiver.requests[0].body).event["message"]["formatted"]),
            "from a lower layer");
        // Copied rather than bound by reference, because the parsed envelope is a temporary that
        // ends with this statement.
        const Json exception = parseEnvelope(receiver.requests[1].body).event["exception"]["values"][0];
        QCOMPARE(text(exception["type"]), "RequestException");
        // A real trace of the running program must be understood too, not just the hand-written
        // ones above; how many frames it has depends on the build.
        QVERIFY(!exception["stacktrace"]["frames"].empty());
    }
};

GS_TEST_MAIN(TestCrashReporter)
#include "tst_crash_reporter.moc"
