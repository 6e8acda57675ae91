/*
 * Drives Request and RequestBase from a finished, delayed or failing task to the outcome they
 * report: a value or one kind of error, the callbacks and rules that run, the alert, the toast and
 * the crash report. succeed() and fail() supply the tasks. The navigator, progress view, toast and
 * crash reporter are shared through ServiceRegistry, which init() empties and fills again and
 * cleanup() empties. Cancelling goes through the progress view. The later tests check how error
 * bodies are turned into display text and key.
 */
#include "AsyncTest.h"
#include "BackendFixtures.h"
#include "PairingStore.h"
#include "Request.h"
#include "ServiceAuth.h"
#include "TestMain.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"

#include <QCoroTimer>
#include <QSignalSpy>

#include <cstring>
#include <new>

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

HttpClientError errorResponse(int status, const QByteArray& body)
{
    RequestOptions options;
    options.method = "GET";
    options.uri = QUrl("http://backend.test/api/v1/payload/abc");
    options.path = "/api/v1/payload/abc";
    HttpResponse response;
    response.statusCode = status;
    response.rawBody = body;
    response.data = HttpResponse::decodeBody(body);
    response.requestOptions = options;
    return HttpClientError(options, HttpClientError::Kind::BadResponse, "bad status", response);
}

HttpClientError noResponse()
{
    RequestOptions options;
    options.uri = QUrl("http://backend.test/api/v1/tasks/t1");
    return HttpClientError(options, HttpClientError::Kind::ConnectionError, "Connection refused");
}

// A QCoro task starts running when it is created, not when it is awaited. The delay therefore
// counts from building the Request, before send(), and with 0 ms the task is finished at once.
QCoro::Task<int> succeed(int value, std::chrono::milliseconds after = 0ms)
{
    if (after > 0ms)
        co_await QCoro::sleepFor(after);
    co_return value;
}

QCoro::Task<QString> succeedWithText(QString text)
{
    co_return text;
}

// The co_await makes this a coroutine, so the rethrown error is kept in the task and comes out
// where the task is awaited. A plain function would throw while the Request is being built. The
// pointer must not be null.
QCoro::Task<int> fail(std::exception_ptr error, std::chrono::milliseconds after = 0ms)
{
    if (after > 0ms)
        co_await QCoro::sleepFor(after);
    std::rethrow_exception(error);
}

class RecordingPairingStore : public PairingStore {
public:
    void clear() override { ++clearCount; }
    int clearCount = 0;
};

// Fails while an error response is being mapped, to reach the path where handling the outcome
// itself breaks.
class ThrowingMapper : public RequestExceptionMapperBase {
public:
    RequestException instanceException(const HttpResponse&) const override
    {
        throw std::runtime_error("mapper broke");
    }
};

} // namespace

class TestRequestFramework : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Declared ahead of _progress, which is given its raw pointer: members are destroyed in
    // reverse order, so this reference outlives the one to the progress view.
    std::shared_ptr<ToolsNavigator> _navigator;
    std::shared_ptr<ToolsProgressIndicator> _progress;
    std::shared_ptr<ToolsFlushbar> _flushbar;
    std::shared_ptr<testsupport::RecordingCrashReporter> _crashes;
    std::shared_ptr<testsupport::CapturedLog> _log;

    // The texts of the alerts pushed so far, oldest first.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (int row = 0; row < _navigator->rowCount(); ++row) {
            const QModelIndex index = _navigator->index(row);
            // Rows with another component are skipped, so other things on the navigator do not
            // count as alerts.
            if (_navigator->data(index, ToolsNavigator::ComponentRole) == "WidgetAlert")
                texts << _navigator->data(index, ToolsNavigator::PropertiesRole)
                             .toMap()
                             .value("title")
                             .toString();
        }
        return texts;
    }

    QVariantMap lastAlert() const
    {
        return _navigator->data(_navigator->index(_navigator->rowCount() - 1), ToolsNavigator::PropertiesRole)
            .toMap();
    }

private slots:
    void init()
    {
        // The registry is emptied before the new instances go in; the other way round the reset
        // would drop them again.
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        _log = testsupport::captureLog();
        _navigator = std::make_shared<ToolsNavigator>();
        // Without a context nothing is shown, as beforeTheFirstScreenNothingIsShown() checks, and
        // the tests that expect alerts would find none.
        _navigator->setHasContext(true);
        // The 100 ms is the wait before the view hides once the last request has ended. The
        // timings in the overlap test depend on it.
        _progress = std::make_shared<ToolsProgressIndicator>(_navigator.get(), 100ms);
        _flushbar = std::make_shared<ToolsFlushbar>();
        registry.registerInstance<ToolsNavigator>(_navigator);
        registry.registerInstance<ToolsProgressIndicator>(_progress);
        registry.registerInstance<ToolsFlushbar>(_flushbar);
        _crashes = testsupport::registerCrashReporter();
        testsupport::registerTranslations();
    }

    void cleanup() { ServiceRegistry::instance().reset(); }

    // Each way an operation can end gives exactly one kind of outcome, the matching alert and a report.
    void outcomeKinds_data()
    {
        QTest::addColumn<int>(
            "kind"); // 0 value, 1 no response, 2 error response, 3 parse failure, 4 API error thrown
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<int>("reports");
        QTest::newRow("value") << 0 << "data"
                               << "" << 0;
        QTest::newRow("no HTTP response") << 1 << "networkError"
                                          << "Не удалось подключиться к интернету" << 1;
        QTest::newRow("error response") << 2 << "apiError"
                                        << "Код не найден" << 1;
        // A JsonParseError counts as a network error and shows the connection text, not a message
        // about the content.
        QTest::newRow("unreadable response") << 3 << "networkError"
                                             << "Не удалось подключиться к интернету" << 1;
        // Same outcome and alert as an error response, but no report: the error is already a
        // RequestException when it reaches the request.
        QTest::newRow("API error thrown") << 4 << "apiError"
                                          << "Код не найден" << 0;
    }
    void outcomeKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, alert);
        QFETCH(int, reports);
        const RequestExceptionMapper mapper("unknown");
        // Indexed by kind. Slot 0 is never rethrown, because kind 0 takes succeed(7), and it must
        // not be: rethrowing a null exception_ptr is undefined. Kind 2 has its text under detail
        // and kind 4 under error; both must end in the same alert.
        const std::exception_ptr errors[] = {nullptr, std::make_exception_ptr(noResponse()),
            std::make_exception_ptr(errorResponse(404, R"({"detail":"Код не найден"})")),
            std::make_exception_ptr(JsonParseError("`scope` is required")),
            std::make_exception_ptr(mapper.instanceException(
                errorResponse(404, R"({"error":"Код не найден"})").response().value()))};
        Request<int> request(kind == 0 ? succeed(7) : fail(errors[kind]));
        const ResponseDetails<int> details = awaitTask(request.send());

        QCOMPARE(details.isError, kind != 0);
        QCOMPARE(details.data.has_value(), field == "data");
        QCOMPARE(details.networkError.has_value(), field == "networkError");
        QCOMPARE(details.apiError.has_value(), field == "apiError");
        QVERIFY(!details.unknownError);
        QCOMPARE(alertTexts(), alert.isEmpty() ? QStringList() : QStringList{alert});
        QCOMPARE(_crashes->reports.size(), reports);
        if (!alert.isEmpty())
            QCOMPARE(lastAlert().value("isError").toBool(), true);
    }

    void alertCarriesTheTechnicalText()
    {
        // The body has no message, so the title falls back to the general text, while error_code
        // becomes the key in the technical text.
        Request<int> request(fail(std::make_exception_ptr(errorResponse(500, R"({"error_code":"boom"})"))));
        awaitTask(request.send());
        QCOMPARE(lastAlert().value("title").toString(), QString("Что-то пошло не так"));
        QCOMPARE(lastAlert().value("debugMessage").toString(),
            QString("RequestException displayText[Что-то пошло не так] key[boom]"));
        QCOMPARE(request.debugMessage(), lastAlert().value("debugMessage").toString());
        QVERIFY2(_log->contains("[E] ")
                && _log->contains("WidgetAlert: Создано окно ошибки. title[Что-то пошло не так] "
                                  "message[null] debugMessage[RequestException displayText[Что-то "
                                  "пошло не так] key[boom]]"),
            qPrintable(_log->text()));
    }

    // A rule for one status code takes only that code; the default rule runs only when nothing matched.
    void apiRulesByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("404") << 404 << QStringList{"404 rule"};
        QTest::newRow("500") << 500 << QStringList{"default rule"};
    }
    void apiRulesByStatus()
    {
        QFETCH(int, status);
        QFETCH(QStringList, ran);
        QStringList calls;
        // With isShowDefaultErrors off, the request's own alerts stay out and calls holds just
        // what these three rules did. For 500 the default rule takes the error, so the unhandled
        // one must stay silent.
        Request<int> request(
            fail(std::make_exception_ptr(errorResponse(status, "{}"))), {.isShowDefaultErrors = false});
        request.onErrorApi([&](const RequestException&) { calls << "404 rule"; }, {.forCode = 404});
        request.onErrorApiDefault([&](const RequestException&) { calls << "default rule"; });
        request.onErrorUnhandled([&](const AnyError&) { calls << "unhandled rule"; });
        awaitTask(request.send());
        QCOMPARE(calls, ran);
        QVERIFY(alertTexts().isEmpty());
    }

    void unmatchedApiErrorFallsToUnhandledRules()
    {
        QStringList calls;
        Request<int> request(
            fail(std::make_exception_ptr(errorResponse(500, "{}"))), {.isShowDefaultErrors = false});
        // 500 does not match the 404 rule and there is no default API rule, so the unhandled rule
        // gets the error. Its type name shows that it arrives already mapped, as a
        // RequestException and not as an HttpClientError.
        request.onErrorApi([&](const RequestException&) { calls << "404 rule"; }, {.forCode = 404});
        request.onErrorUnhandled([&](const AnyError& error) { calls << error.typeName(); });
        awaitTask(request.send());
        QCOMPARE(calls, QStringList{"RequestException"});
    }

    void everyMatchingRuleRuns()
    {
        QStringList calls;
        Request<int> request(fail(std::make_exception_ptr(noResponse())), {.isShowDefaultErrors = false});
        request.onErrorNetworkDefault([&](const AnyError&) { calls << "first default"; });
        request.onErrorNetworkDefault([&](const AnyError&) { calls << "second default"; });
        awaitTask(request.send());
        QCOMPARE(calls, (QStringList{"first default", "second default"}));

        calls.clear();
        // Once a specific rule matches, both defaults must stay silent, even though they were
        // added earlier to the same request.
        request.onErrorNetwork([&](const AnyError&) { calls << "own rule"; });
        awaitTask(request.send()); // a second send sees the same outcome and runs the rules again
        QCOMPARE(calls, QStringList{"own rule"});
    }

    void callbacksInOrder()
    {
        QStringList calls;
        // A value gives response, then finish. An error gives finish with error, then finish:
        // onFinish runs either way and comes last.
        Request<int> ok(succeed(5), {.isShowDefaultErrors = false});
        ok.onResponse([&](const int& value) { calls << QString("response %1").arg(value); });
        ok.onFinishWithError([&](const ResponseDetails<int>&) { calls << "finish with error"; });
        ok.onFinish([&](const ResponseDetails<int>&) { calls << "finish"; });
        awaitTask(ok.send());
        QCOMPARE(calls, (QStringList{"response 5", "finish"}));

        calls.clear();
        Request<int> failed(fail(std::make_exception_ptr(noResponse())), {.isShowDefaultErrors = false});
        failed.onResponse([&](const int&) { calls << "response"; });
        failed.onFinishWithError([&](const ResponseDetails<int>&) { calls << "finish with error"; });
        failed.onFinish([&](const ResponseDetails<int>&) { calls << "finish"; });
        awaitTask(failed.send());
        QCOMPARE(calls, (QStringList{"finish with error", "finish"}));
    }

    void everySendSeesTheSameResult()
    {
        // A text is used because moving it out on the first send could leave the second with an
        // empty string; an int would survive a move unnoticed.
        Request<QString> request(succeedWithText("Касса 1"), {.isShowDefaultErrors = false});
        QCOMPARE(awaitTask(request.send()).data, std::optional<QString>("Касса 1"));
        QCOMPARE(awaitTask(request.send()).data, std::optional<QString>("Касса 1"));
    }

    void cancelThroughTheProgressView()
    {
        QStringList calls;
        Request<int> request(succeed(1, 300ms));
        request.withProgressDialog();
        request.onResponse([&](const int&) { calls << "response"; });
        request.onFinish([&](const ResponseDetails<int>&) { calls << "finish"; });
        request.onFinishWithError([&](const ResponseDetails<int>&) { calls << "finish with error"; });
        // Fires at about 50 of the task's 300 ms, while it is still running. The progress view is
        // the timer's context object, so the call is dropped if the view is destroyed first. A
        // failing QVERIFY returns from this lambda alone and skips the dismissal.
        QTimer::singleShot(50ms, _progress.get(), [this] {
            QVERIFY(_progress->isShown());
            _progress->dismissAttempt();
        });
        const ResponseDetails<int> details = awaitTask(request.send());
        QVERIFY(details.isError);
        // A cancel is an error in the details, yet it runs none of the callbacks, not even
        // onFinish, and raises no alert.
        QVERIFY(details.unknownError);
        QCOMPARE(details.unknownError->toString(), QString("Was Skip"));
        QVERIFY(calls.isEmpty());
        QVERIFY(alertTexts().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!_progress->isShown(), 1000);
    }

    void cancelledServiceCallFailsInsteadOfWaitingForever()
    {
        Request<int> request(succeed(1, 200ms));
        request.withProgressDialog();
        QTimer::singleShot(20ms, _progress.get(), [this] { _progress->dismissAttempt(); });
        QVERIFY_THROWS_EXCEPTION(RequestSkipped, awaitTask(request.sendForResult("Failed test")));
    }

    void sendForResultHandsOnTheRequestFailure()
    {
        // A network failure is thrown on as the original HttpClientError, an error response as the
        // mapped RequestException, and a value is returned plainly.
        Request<int> network(fail(std::make_exception_ptr(noResponse())), {.isShowDefaultErrors = false});
        QVERIFY_THROWS_EXCEPTION(HttpClientError, awaitTask(network.sendForResult("Failed test")));
        Request<int> api(
            fail(std::make_exception_ptr(errorResponse(409, "{}"))), {.isShowDefaultErrors = false});
        QVERIFY_THROWS_EXCEPTION(RequestException, awaitTask(api.sendForResult("Failed test")));
        Request<int> ok(succeed(3), {.isShowDefaultErrors = false});
        QCOMPARE(awaitTask(ok.sendForResult("Failed test")), 3);
    }

    void overlappingRequestsShareOneProgressView()
    {
        QSignalSpy shownChanges(_progress.get(), &ToolsProgressIndicator::shownChanged);
        Request<int> first(succeed(1, 100ms));
        Request<int> second(succeed(2, 250ms));
        first.withProgressDialog();
        second.withProgressDialog();
        bool shownAfterFirstEnded = false;
        // The lambda needs a name: its coroutine reaches the captures through the lambda object,
        // which has to live until the coroutine is done. A temporary could be gone before it
        // resumes.
        auto both = [&]() -> QCoro::Task<> {
            auto a = first.send();
            auto b = second.send();
            co_await a;
            // The first request ends at about 100 ms and its hide would fall due at 200. The check
            // comes at about 250, so a view that ignored the second request would already be gone.
            co_await QCoro::sleepFor(150ms); // past the first request's hide delay
            shownAfterFirstEnded = _progress->isShown();
            co_await b;
        };
        awaitTask(both());
        QVERIFY(shownAfterFirstEnded);
        QVERIFY(_progress->isShown()); // the hide waits 100 ms after the last request ended
        QTRY_VERIFY_WITH_TIMEOUT(!_progress->isShown(), 1000);
        QCOMPARE(shownChanges.size(), 2); // shown once, hidden once
    }

    // A caller may start a send and let the request go at once (the pairing dialog does): the send still
    // runs the callbacks and rules and releases its progress entry.
    void requestDestroyedWhileItsSendRuns_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("alerts");
        QTest::newRow("value") << false << QStringList{"response 4", "finish"} << QStringList{};
        QTest::newRow("network error") << true << QStringList{"finish with error", "finish"}
                                       << QStringList{"Не удалось подключиться к интернету"};
    }
    void requestDestroyedWhileItsSendRuns()
    {
        QFETCH(bool, fails);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, alerts);
        QStringList made;
        // The request lives in storage that is overwritten once it is destroyed, as a reused heap block
        // would be: a send that still read the request would see garbage.
        alignas(Request<int>) std::byte storage[sizeof(Request<int>)];
        // Placement new puts the request into the local buffer, which alignas gives the alignment
        // the type needs. Such an object is not deleted; the explicit destructor call below ends
        // its life.
        auto* request = new (storage)
            Request<int>(fails ? fail(std::make_exception_ptr(noResponse()), 100ms) : succeed(4, 100ms));
        request->withProgressDialog();
        request->onResponse([&](const int& value) { made << QString("response %1").arg(value); });
        request->onFinishWithError([&](const ResponseDetails<int>&) { made << "finish with error"; });
        request->onFinish([&](const ResponseDetails<int>&) { made << "finish"; });
        // send() runs up to its first wait before it returns, so the progress view is shown by the
        // next line although nothing has been awaited yet.
        QCoro::Task<ResponseDetails<int>> running = request->send();
        QVERIFY(_progress->isShown());
        // From here on the running send must own what it needs, callbacks and task included. The
        // destructor has to come before the fill, as it would otherwise work on overwritten
        // members.
        request->~Request<int>();
        std::memset(storage, 0xA5, sizeof storage);

        const ResponseDetails<int> details = awaitTask(std::move(running));
        QCOMPARE(details.isError, fails);
        QCOMPARE(made, calls);
        QCOMPARE(alertTexts(), alerts);
        QCOMPARE(_crashes->reports.size(), fails ? 1 : 0);
        QTRY_VERIFY_WITH_TIMEOUT(!_progress->isShown(), 1000);
    }

    void beforeTheFirstScreenNothingIsShown()
    {
        // No context means no alert and no progress view, but the outcome is still delivered in
        // the details.
        _navigator->setHasContext(false);
        Request<int> request(fail(std::make_exception_ptr(noResponse()), 50ms));
        request.withProgressDialog();
        const ResponseDetails<int> details = awaitTask(request.send());
        QVERIFY(details.networkError);
        QVERIFY(!_progress->isShown());
        QCOMPARE(_navigator->rowCount(), 0);
    }

    // A 401 while a token is stored forgets token and pairing, unless the request opts out.
    void tokenRejected_data()
    {
        QTest::addColumn<bool>("autoCatch");
        QTest::addColumn<bool>("defaultErrors");
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("forgotten");
        const QString auth = "Не удалось войти в аккаунт";
        const QString detail = "Invalid or expired token";
        // The auth text comes first and the server's own detail second: handling the rejected
        // token does not swallow the normal alert.
        QTest::newRow("alerts") << true << true << true << QStringList{auth, detail} << "" << true;
        // With default errors off, the auth message moves from an alert to the toast, but token
        // and pairing are forgotten all the same.
        QTest::newRow("toast without default errors")
            << true << false << true << QStringList{} << auth << true;
        // Opting out and having no token both leave the plain 401 alert and clear nothing.
        QTest::newRow("opted out") << false << true << true << QStringList{detail} << "" << false;
        QTest::newRow("no token stored") << true << true << false << QStringList{detail} << "" << false;
    }
    void tokenRejected()
    {
        QFETCH(bool, autoCatch);
        QFETCH(bool, defaultErrors);
        QFETCH(bool, tokenStored);
        QFETCH(QStringList, alerts);
        QFETCH(QString, toast);
        QFETCH(bool, forgotten);
        QTemporaryDir dir;
        // The storage must be there before the token is set, since setting it also writes to
        // storage; the check under keyStorageAuthData reads it back.
        testsupport::registerStorage(dir.path());
        auto pairing = std::make_shared<RecordingPairingStore>();
        ServiceRegistry::instance().registerInstance<PairingStore>(pairing);
        auto auth = std::make_shared<ServiceAuth>();
        ServiceRegistry::instance().registerInstance<ServiceAuth>(auth);
        if (tokenStored) {
            auth->setAuthData(
                AuthData{"access-abcdef", 300, 1800, "refresh-abcdef", "Bearer", 0, "s", "profile"});
        }

        Request<int> request(fail(std::make_exception_ptr(errorResponse(401,
                                 R"({"error_code":"unauthorized","detail":"Invalid or expired token"})"))),
            {.isAutoCatchTokenError = autoCatch, .isShowDefaultErrors = defaultErrors});
        const ResponseDetails<int> details = awaitTask(request.send());

        QVERIFY(details.apiError);
        QCOMPARE(details.apiError->statusCode(), 401);
        QCOMPARE(alertTexts(), alerts);
        QCOMPARE(_flushbar->isVisible() ? _flushbar->text() : QString(), toast);
        QCOMPARE(auth->isContainsToken(), tokenStored && !forgotten);
        QCOMPARE(pairing->clearCount, forgotten ? 1 : 0);
        QCOMPARE(service<ToolsStorage>().getStringNullable(ServiceAuth::keyStorageAuthData).has_value(),
            tokenStored && !forgotten);
        QCOMPARE(_crashes->events().size(), 1); // every error response is reported
    }

    void errorBodyMapping_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("displayText");
        QTest::addColumn<QString>("key");
        QTest::newRow("error") << QByteArray(R"({"error":"Нет доступа","detail":"x","error_code":"denied"})")
                               << "Нет доступа"
                               << "denied";
        // Spaces alone do not count as a message, so detail is taken. Without an error_code the
        // key is the body itself as compact JSON.
        QTest::newRow("blank error, detail")
            << QByteArray(R"({"error":"  ","detail":"Код устарел"})") << "Код устарел"
            << R"({"error":"  ","detail":"Код устарел"})";
        QTest::newRow("numeric error, detail")
            << QByteArray(R"({"error":5,"detail":"Подробно"})") << "Подробно"
            << R"({"error":5,"detail":"Подробно"})";
        QTest::newRow("numeric error, no detail") << QByteArray(R"({"error":5})") << "Что-то пошло не так"
                                                  << R"({"error":5})";
        // A numeric error is not used as a message, as the rows above show, but a numeric
        // error_code is accepted and turned into the text 42.
        QTest::newRow("error_code number") << QByteArray(R"({"error_code":42})") << "Что-то пошло не так"
                                           << "42";
        QTest::newRow("text body") << QByteArray("Bad Gateway") << "Что-то пошло не так"
                                   << "Bad Gateway";
        QTest::newRow("list body") << QByteArray(R"([{"error":"x"}])") << "Что-то пошло не так"
                                   << R"([{"error":"x"}])";
        QTest::newRow("no body") << QByteArray() << "Что-то пошло не так"
                                 << "null";
    }
    void errorBodyMapping()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, displayText);
        QFETCH(QString, key);
        const RequestException error
            = RequestExceptionMapper(translations::toString(AppTranslates::errorUnknown))
                  .instanceException(errorResponse(400, body).response().value());
        QCOMPARE(error.displayText(), displayText);
        // The word null replaces a missing key here, so the row without a body accepts either no
        // key or that very text.
        QCOMPARE(error.key().value_or("null"), key);
    }

    void textBodyIsDecodedBeforeMapping()
    {
        // This Json holds one string whose content is JSON, not an object. Both static readers
        // must parse it first, as they would otherwise find no detail and no error_code.
        const Json textBody = Json(R"({"detail":"Из текста","error_code":"k"})");
        QCOMPARE(RequestExceptionMapper::getApiErrorMessages(textBody), std::optional<QString>("Из текста"));
        QCOMPARE(RequestExceptionMapper::getErrorKey(textBody), std::optional<QString>("k"));
    }

    void failureWhileHandlingTheOutcomeIsAnInternalError()
    {
        // RequestBase is used directly because it takes the mapper as an argument. The 500
        // response sends the error through the mapper, whose runtime_error replaces the original
        // failure; the details end as unknownError and the unhandled rule is called.
        RequestBase<int> request(
            std::make_unique<ThrowingMapper>(), fail(std::make_exception_ptr(errorResponse(500, "{}"))));
        QStringList calls;
        request.onErrorUnhandled([&](const AnyError& error) { calls << error.toString(); });
        const ResponseDetails<int> details = awaitTask(request.send());
        QVERIFY(details.unknownError);
        QCOMPARE(calls, QStringList{"mapper broke"});
        QVERIFY2(_log->contains(
                     "[E] RequestBase catchInternalError \nException[std::runtime_error][\nmapper broke\n]"),
            qPrintable(_log->text()));
    }
};

GS_TEST_MAIN(TestRequestFramework)
#include "tst_request_framework.moc"
