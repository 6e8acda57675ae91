/*
 * Checks what a request leaves behind in the log and in crash reports, and how REST paths are
 * built. Requests and responses are made by hand and given straight to the interceptors:
 * CompactLogInterceptor writes to the captured log, FailedRequestInterceptor to the recording
 * crash reporter. Known secret values are planted in the header, the form and the response body,
 * then searched for in the output. The slow-request settings are static, so init() puts them back
 * before each test.
 */
#include "AsyncTest.h"
#include "BackendFixtures.h"
#include "CompactLogInterceptor.h"
#include "FailedRequestInterceptor.h"
#include "RequestException.h"
#include "RestPath.h"
#include "SecretMask.h"
#include "TestMain.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

RequestOptions loginRequest()
{
    RequestOptions options;
    options.method = "POST";
    // The uri carries the query while path leaves it out. The crash event test relies on both: the
    // query must show up as query_string and the path alone as the transaction.
    options.uri = QUrl("http://idp.test/realms/master/protocol/openid-connect/token?trace=1");
    options.path = "/realms/master/protocol/openid-connect/token";
    options.headers.set("Authorization", "Bearer header-token-xyz");
    options.headers.set("content-type", "application/x-www-form-urlencoded");
    options.body = UrlEncodedForm{{{"grant_type", "password"}, {"password", "form-password-xyz"}}};
    return options;
}

HttpResponse responseTo(
    const RequestOptions& options, int status, const QByteArray& body, const HttpHeaders& headers = {})
{
    HttpResponse response;
    response.statusCode = status;
    response.headers = headers;
    response.rawBody = body;
    response.data = HttpResponse::decodeBody(body);
    response.requestOptions = options;
    return response;
}

HttpClientError failed(const HttpResponse& response)
{
    return HttpClientError(
        response.requestOptions, HttpClientError::Kind::BadResponse, "bad status", response);
}

// Secrets sit inside a list element and up to two objects deep as well as at the top level, so
// masking has to walk the tree and not just the outer keys.
const QByteArray secretsBody
    = R"({"access_token":"body-access-xyz","nested":[{"refresh_token":"body-refresh-xyz"}],)"
      R"("rabbit_mq_config":{"password":"body-broker-xyz","user":"u"},"config":{"data":{"settings_pin":"4826"}}})";
// The PIN is looked for together with its key, because four digits alone could turn up by chance,
// for example in a time stamp.
const QStringList secrets{"header-token-xyz", "form-password-xyz", "body-access-xyz", "body-refresh-xyz",
    "body-broker-xyz", R"("settings_pin":"4826")"};

} // namespace

class TestHttpReporting : public QObject {
    Q_OBJECT

    std::shared_ptr<testsupport::CapturedLog> _log;
    std::shared_ptr<testsupport::RecordingCrashReporter> _crashes;

private slots:
    void init()
    {
        ServiceRegistry::instance().reset();
        SecretMask::clear(); // the key-based masking alone must hide these values
        _log = testsupport::captureLog();
        _crashes = testsupport::registerCrashReporter();
        // slowDown() changes these statics. Left at a fragment and 300 ms, they could delay later
        // tests whose URL matches and add a line to their logs.
        CompactLogInterceptor::slowRequestsUrl.clear();
        CompactLogInterceptor::slowRequestsMs = 0;
    }

    void compactLinesMaskCredentials()
    {
        CompactLogInterceptor log;
        const RequestOptions options = awaitTask(log.onRequest(loginRequest()));
        HttpHeaders headers;
        headers.set("content-type", "application/json");
        headers.set("x-trace", "a, b");
        awaitTask(log.onResponse(responseTo(options, 200, secretsBody, headers)));
        awaitTask(log.onError(failed(responseTo(options, 401, secretsBody))));

        QCOMPARE(_log->lines.size(), 3);
        QVERIFY2(
            _log->lines[0].endsWith(
                "[I] Request => [POST http://idp.test/realms/master/protocol/openid-connect/token?trace=1] "
                "headers[{Authorization: ********, content-type: application/x-www-form-urlencoded}] "
                "data[{\"grant_type\":\"password\",\"password\":\"********\"}]"),
            qPrintable(_log->lines[0]));
        // Response headers are separated by semicolons, so the comma inside the x-trace value "a,
        // b" does not read as the start of another header. Request headers print in braces with
        // commas.
        QVERIFY2(_log->lines[1].contains(
                     "[I] Request <= [POST http://idp.test/realms/master/protocol/openid-connect/"
                     "token?trace=1] code[200] headers[content-type: application/json; x-trace: a, "
                     "b] data[{\"access_token\":\"********\""),
            qPrintable(_log->lines[1]));
        QVERIFY2(_log->lines[2].contains(
                     "[E] Request <= [POST http://idp.test/realms/master/protocol/openid-connect/"
                     "token?trace=1] ERROR 401 headers[{Authorization: ********,"),
            qPrintable(_log->lines[2]));
        QVERIFY(_log->lines[2].contains("code[401] data["));
        for (const QString& secret : secrets)
            QVERIFY2(!_log->contains(secret), qPrintable(secret));
    }

    void errorWithoutResponseIsOneLine()
    {
        CompactLogInterceptor log;
        // The method is left at its default, which the expected line shows as GET. The line break
        // in the error text has to become a comma and a space, or the entry would spread over two
        // lines.
        RequestOptions options;
        options.uri = QUrl("http://backend.test/api/v1/tasks/t1");
        awaitTask(
            log.onError(HttpClientError(options, HttpClientError::Kind::Timeout, "Operation\ncanceled")));
        QCOMPARE(_log->lines.size(), 1);
        QVERIFY2(_log->lines[0].endsWith(
                     "[E] Request <= [GET http://backend.test/api/v1/tasks/t1] headers[{}] "
                     "Exception [HttpClientError] [HttpClientError [timeout]: Operation, canceled]"),
            qPrintable(_log->lines[0]));
    }

    void slowDown_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("slowed");
        // A request is slowed when the fragment occurs in its URL, ignoring case, and the delay is
        // above zero. An empty fragment must switch this off, although an empty string is
        // contained in any text.
        QTest::newRow("matching in another case") << "TASKS" << 300 << "http://b.test/api/v1/Tasks/1" << true;
        QTest::newRow("other request") << "TASKS" << 300 << "http://b.test/api/v1/payload/1" << false;
        QTest::newRow("no delay") << "tasks" << 0 << "http://b.test/api/v1/tasks/1" << false;
        QTest::newRow("no fragment") << "" << 300 << "http://b.test/api/v1/tasks/1" << false;
    }
    void slowDown()
    {
        QFETCH(QString, fragment);
        QFETCH(int, delayMs);
        QFETCH(QString, uri);
        QFETCH(bool, slowed);
        CompactLogInterceptor::slowRequestsUrl = fragment;
        CompactLogInterceptor::slowRequestsMs = delayMs;
        RequestOptions options;
        options.uri = QUrl(uri);
        CompactLogInterceptor log;
        QElapsedTimer clock;
        clock.start();
        testsupport::LoopStats stats;
        awaitTask(log.onResponse(responseTo(options, 200, "{}")), 5s, &stats);
        QCOMPARE(_log->contains("Запрос замедлен!"), slowed);
        if (slowed) {
            QVERIFY(_log->lines[0].contains("[E] Request != [GET " + uri + "] headers[] Запрос замедлен!"));
            QVERIFY(_log->lines[1].contains("[I] Request <= [GET " + uri + "] code[200]"));
            // For 300 ms the bound is 300 * 9 / 10 = 270, which leaves room for a timer that fires
            // slightly early.
            QVERIFY(clock.elapsed() >= delayMs * 9 / 10); // held back, with the event loop turning meanwhile
            QVERIFY(stats.turns > 5);
        }
    }

    void crashEventOfAnErrorResponse()
    {
        HttpHeaders headers;
        // Differs from the real length of the body, which is 95 bytes, so the check on body_size
        // shows that the number is taken from the header.
        headers.set("content-length", "321");
        const QByteArray body
            = R"({"detail":"Invalid user credentials","code":"c1","error_code":"e1","password":"x-password-xyz"})";
        // The result of onError() is not awaited, so the report has to be complete when the call
        // returns; the next check relies on it.
        FailedRequestInterceptor(
            FailedRequestInterceptor::Capture::Small, FailedRequestInterceptor::Capture::Small)
            .onError(failed(responseTo(loginRequest(), 401, body, headers)));
        QCOMPARE(_crashes->reports.size(), 1);
        const auto& report = _crashes->reports.first();
        QCOMPARE(report.message,
            QString("Failed POST http://idp.test/realms/master/protocol/openid-connect/token?trace=1,  "
                    "status code: 401"));
        const QVariantMap request = report.extra["request"].toMap();
        // In the event the query is cut from the url and kept apart, while the message above keeps
        // the full URL.
        QCOMPARE(request["url"].toString(),
            QString("http://idp.test/realms/master/protocol/openid-connect/token"));
        QCOMPARE(request["query_string"].toString(), QString("trace=1"));
        QCOMPARE(request["method"].toString(), QString("POST"));
        QCOMPARE(request["headers"].toMap()["Authorization"].toString(), QString("********"));
        QCOMPARE(request["data"].toString(), QString(R"({"grant_type":"password","password":"********"})"));
        const QVariantMap response = report.extra["contexts"].toMap()["response"].toMap();
        QCOMPARE(response["status_code"].toInt(), 401);
        QCOMPARE(response["body_size"].toLongLong(), 321);
        QVERIFY(response["body"].toString().contains("\"password\":\"********\""));
        const QVariantMap tags = report.extra["tags"].toMap();
        // The error_message tag comes from detail. The body has both code and error_code, and code
        // wins: the tag is c1, not e1.
        QCOMPARE(tags["error_message"].toString(), QString("Invalid user credentials"));
        QCOMPARE(tags["error_code"].toString(), QString("c1"));
        QCOMPARE(tags["status_code"].toString(), QString("401"));
        QCOMPARE(
            report.extra["transaction"].toString(), QString("/realms/master/protocol/openid-connect/token"));
        QCOMPARE(report.extra["mechanism"].toMap()["description"].toString(), QString("bad status"));
        QVERIFY(!report.extra["stack_trace"].toString().isEmpty());
        for (const QString& secret : secrets + QStringList{"x-password-xyz"})
            QVERIFY2(!_crashes->allText().contains(secret), qPrintable(secret));
    }

    // Small captures bodies below 4001 characters; the renewal's reporter captures any size.
    void bodyCapture_data()
    {
        // Medium lies in between: 10000 characters are kept and 12000 are not. The level travels
        // as an int column and is cast back to the enum in the test.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("captured");
        QTest::newRow("small, 4000") << int(FailedRequestInterceptor::Capture::Small) << 4000 << true;
        QTest::newRow("small, 12000") << int(FailedRequestInterceptor::Capture::Small) << 12000 << false;
        QTest::newRow("medium, 10000") << int(FailedRequestInterceptor::Capture::Medium) << 10000 << true;
        QTest::newRow("medium, 12000") << int(FailedRequestInterceptor::Capture::Medium) << 12000 << false;
        QTest::newRow("always, 12000") << int(FailedRequestInterceptor::Capture::Always) << 12000 << true;
        QTest::newRow("never, 10") << int(FailedRequestInterceptor::Capture::Never) << 10 << false;
    }
    void bodyCapture()
    {
        QFETCH(int, level);
        QFETCH(int, length);
        QFETCH(bool, captured);
        const QByteArray text(length, 'x');
        // The first argument governs the request body and the second the response body. With Never
        // first, the request entry must lack data in each row, however the response is treated.
        FailedRequestInterceptor reporter(
            FailedRequestInterceptor::Capture::Never, FailedRequestInterceptor::Capture(level));
        const QVariantMap data = reporter.eventData(failed(responseTo(loginRequest(), 500, text)));
        const QVariantMap response = data["contexts"].toMap()["response"].toMap();
        QCOMPARE(response.contains("body"), captured);
        QVERIFY(!data["request"].toMap().contains("data"));
    }

    void bodySizeOnlyFromAUsableHeader_data()
    {
        QTest::addColumn<QString>("contentLength");
        QTest::addColumn<bool>("present");
        // A null QString means the header is not set at all; the test tells it apart with
        // isNull(). Zero is a valid size, so body_size must be present for it and not be dropped
        // like the unusable values.
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("not a number") << "abc" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("zero") << "0" << true;
    }
    void bodySizeOnlyFromAUsableHeader()
    {
        QFETCH(QString, contentLength);
        QFETCH(bool, present);
        HttpHeaders headers;
        if (!contentLength.isNull())
            headers.set("Content-Length", contentLength);
        FailedRequestInterceptor reporter(
            FailedRequestInterceptor::Capture::Small, FailedRequestInterceptor::Capture::Small);
        const QVariantMap data = reporter.eventData(failed(responseTo(loginRequest(), 502, "", headers)));
        QCOMPARE(data["contexts"].toMap()["response"].toMap().contains("body_size"), present);
    }

    void errorWithoutResponseIsReportedAsAnException()
    {
        RequestOptions options;
        options.uri = QUrl("http://backend.test/x");
        // Without a response the error goes out with an exception type and message, instead of as
        // the "Failed POST ..." event. The message is the error's own text with its kind in
        // brackets.
        FailedRequestInterceptor(
            FailedRequestInterceptor::Capture::Small, FailedRequestInterceptor::Capture::Small)
            .onError(HttpClientError(options, HttpClientError::Kind::ConnectionError, "Connection refused"));
        QCOMPARE(_crashes->reports.size(), 1);
        QCOMPARE(_crashes->reports[0].type, QString("HttpClientError"));
        QCOMPARE(
            _crashes->reports[0].message, QString("HttpClientError [connection error]: Connection refused"));
        QVERIFY(_crashes->reports[0].stackTrace.isEmpty());
    }

    void pathParametersStayOneSegment_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("encodedPath");
        QTest::newRow("slash") << "ab/cd"
                               << "/api/v1/payload/ab%2Fcd";
        // Space, ? and # become %20, %3F and %23. Left raw, ? would start a query and # a
        // fragment, and the rest of the parameter would leave the path.
        QTest::newRow("query and fragment") << "a b?c#d"
                                            << "/api/v1/payload/a%20b%3Fc%23d";
        QTest::newRow("percent") << "100%"
                                 << "/api/v1/payload/100%25";
        QTest::newRow("cyrillic") << "код"
                                  << "/api/v1/payload/%D0%BA%D0%BE%D0%B4";
        // Unlike "." and "..", three dots have no special meaning in a path, so they pass
        // unescaped and are not refused.
        QTest::newRow("three dots") << "..."
                                    << "/api/v1/payload/...";
    }
    void pathParametersStayOneSegment()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, encodedPath);
        // The base ends in a slash and the literal begins with one, yet the URL must hold a single
        // slash between them.
        const RestPath path
            = RestPath("http://127.0.0.1:8080/").literal("/api/v1/payload/").segment(parameter);
        QCOMPARE(path.path(), encodedPath);
        // FullyEncoded shows the escapes in the URL: a percent sign must not be escaped twice, nor
        // %2F turned back into a slash.
        QCOMPARE(path.url().toString(QUrl::FullyEncoded), "http://127.0.0.1:8080" + encodedPath);
    }

    // No encoding keeps these from naming another resource: they are answered as an unknown resource,
    // without a request.
    void parametersThatWouldNameAnotherResourceAreNotFound_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }
    void parametersThatWouldNameAnotherResourceAreNotFound()
    {
        QFETCH(QString, parameter);
        testsupport::registerTranslations();
        // An unusable parameter must not throw here, outside the try: the path is still built, and
        // the refusal comes from options().
        const RestPath path = RestPath("http://127.0.0.1:8080").literal("/api/v1/tasks/").segment(parameter);
        try {
            path.options("GET");
            // Reached only when options() returns; QFAIL then ends the test as failed instead of
            // letting it pass without a check.
            QFAIL("the options should not be built");
        } catch (const RequestException& error) {
            QCOMPARE(error.statusCode(), 404);
            QCOMPARE(error.response().requestOptions.method, QByteArray("GET"));
            QCOMPARE(error.displayText(), QString("Что-то пошло не так"));
        }
    }
};

GS_TEST_MAIN(TestHttpReporting)
#include "tst_http_reporting.moc"
