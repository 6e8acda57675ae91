// A known guest's phone and card number never leave the process in clear: not in a log line, not in
// a log push, not in a crash report, whatever way the context comes in (a broker message that is
// applied, one that cannot be read, an error text that repeats them). And the settings PIN of a
// configuration update is masked in the logged message however it is written.

#include "CrashReceiver.h"
#include "LinkFixtures.h"
#include "LinkServices.h"
#include "Log.h"
#include "LogSenderOutput.h"
#include "RabbitMessageHandler.h"
#include "SecretMask.h"
#include "SensitiveData.h"
#include "ServiceAppContext.h"
#include "ServiceCrashReporter.h"
#include "ServiceLogSender.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "TestMain.h"
#include "ToolsEventBus.h"

#include <QDir>

#include <algorithm>

namespace {
const QString ownId = QStringLiteral("5a0c1f6e-7b2d-4c8e-9f3a-1d2e3f4a5b6c");
const QString posId = QStringLiteral("pos-1");

// The fixture guest, and the digits of its numbers (the country code left out) that are looked for in
// every text, also once its other characters are taken out.
const QString phone = QStringLiteral("+7 916 555-83-21");
const QString card = QStringLiteral("4601 2345 6789 0123");
const QStringList guestDigits{QStringLiteral("9165558321"), QStringLiteral("4601234567890123")};

Json guestContext()
{
    return Json{{"terminalId", posId.toStdString()}, {"currentPosScreen", "OrderScreen"},
        {"orderOpened", true},
        {"order",
            {{"id", "o-1"}, {"number", "42"},
                {"client",
                    {{"name", "Анна"}, {"surname", "Смирнова"}, {"phoneNumber", phone.toStdString()},
                        {"cardNumber", card.toStdString()}, {"imageUrl", ""}}}}}};
}

QByteArray contextMessage(const Json& context)
{
    const Json data{{"id", "task-1"}, {"terminal_id", ownId.toStdString()},
        {"component_key", "guest-screen-app"}, {"relative_expiration", 60}, {"method", "gs_update_context"},
        {"created_at", "2026-12-15T12:00:00"}, {"payload", context}};
    return QByteArray::fromStdString(Json{{"method", "create_task"}, {"data", data}}.dump());
}

QByteArray configMessage(const QByteArray& data)
{
    return R"({"method":"update_config","data":{"terminal_id":")" + ownId.toUtf8()
        + R"(","key":"guest-screen-app","data":)" + data + "}}";
}

// The text up to and including the first `part`.
QByteArray cutAfter(const QByteArray& text, const QByteArray& part)
{
    return text.left(text.indexOf(part) + part.size());
}

// Whether the text holds a guest number as written, or its digits once every other character is gone.
bool revealsGuest(const QString& text)
{
    QString digits = text;
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    return text.contains(phone) || text.contains(card)
        || std::any_of(guestDigits.cbegin(), guestDigits.cend(),
            [&](const QString& run) { return digits.contains(run); });
}
} // namespace

class TestGuestDataMasking : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<testsupport::CapturedLog> _log;
    std::shared_ptr<ServiceLogSender> _sender;
    std::unique_ptr<testsupport::EnvelopeReceiver> _crashService;

private slots:
    void init()
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        _dir = std::make_unique<QTemporaryDir>();
        _log = std::make_shared<testsupport::CapturedLog>();
        LokiSettings loki;
        loki.pushUrl = QStringLiteral("http://127.0.0.1:9/loki/api/v1/push/mobile");
        _sender = std::make_shared<ServiceLogSender>(loki, [] {
            LogStreamLabels labels;
            labels.guestId = ownId;
            return labels;
        });
        LoggerRegistry::registerLogger(false, {_log, std::make_shared<LogSenderOutput>(_sender)});
        testsupport::registerStorage(_dir->path()).putString(ServiceTerminals::keyTerminalId, ownId);
        testsupport::registerConfig();
        testsupport::registerLinkTimings();
        _crashService = std::make_unique<testsupport::EnvelopeReceiver>();
        QVERIFY(_crashService->port);
        registry.registerInstance<CrashReporter>(
            std::make_shared<ServiceCrashReporter>(ServiceCrashReporter::Options{
                .dsn = _crashService->dsn(), .queueDirectory = _dir->filePath("crash")}));
        registry.registerInstance(std::make_shared<ToolsEventBus>());
        registry.registerLazySingleton<ServiceAppContext>(
            [] { return std::make_shared<ServiceAppContext>(); });
        registerLinkServices();
        service<ServiceTerminals>().init();
        service<ServicePayloads>().setData(testsupport::pairingWith(posId));
    }

    void cleanup()
    {
        ServiceRegistry::instance().reset();
        LoggerRegistry::registerLogger(false);
        SecretMask::clear();
        _sender.reset();
        _crashService.reset();
    }

    void guestNumbersLeaveTheProcessMasked()
    {
        auto& handler = service<RabbitMessageHandler>();
        // Applied: logged on receipt, then held (and masked by value from then on).
        handler.onMessage(contextMessage(guestContext()));
        QVERIFY(service<ServiceAppContext>().context().has_value());
        // Read as JSON, refused by the records (and reported).
        Json wrongOrder = guestContext();
        wrongOrder["order"]["number"] = Json::array({1});
        handler.onMessage(contextMessage(wrongOrder));
        // Not JSON at all (and reported).
        QByteArray cut = contextMessage(guestContext());
        cut.chop(20);
        handler.onMessage(cut);
        // Any other line that repeats them, as written or as bare digits.
        logE(QStringLiteral("Карта гостя ") + card, QStringLiteral("телефон 79165558321"));
        reportException(QStringLiteral("StateError"), QStringLiteral("phone ") + phone);

        QVERIFY2(_log->contains(QStringLiteral("Received ")), qPrintable(_log->text()));
        QVERIFY(_log->contains(QStringLiteral("Failed decode payload")));
        // The masked form keeps at most the last two digits.
        QVERIFY2(_log->contains(QStringLiteral(R"("phoneNumber":"********21")")), qPrintable(_log->text()));
        QVERIFY(_log->contains(QStringLiteral(R"("cardNumber":"********23")")));
        for (const QString& line : std::as_const(_log->lines))
            QVERIFY2(!revealsGuest(line.section(QLatin1Char(' '), 2)), qPrintable(line));

        const QList<LogEvent> pushed = _sender->bufferedEvents();
        QVERIFY(pushed.size() >= _log->lines.size());
        const QString push = json::dump(_sender->getBody(pushed));
        for (const LogEvent& event : pushed)
            QVERIFY2(
                !revealsGuest(event.message + event.error.value_or(QString())), qPrintable(event.message));
        QVERIFY(!revealsGuest(push));

        QTRY_COMPARE(_crashService->requests.size(), 3);
        for (const testsupport::ReceivedRequest& request : std::as_const(_crashService->requests)) {
            const QString body = QString::fromUtf8(request.body);
            QVERIFY2(!body.contains(phone) && !body.contains(card) && !body.contains(guestDigits.at(0))
                    && !body.contains(guestDigits.at(1)),
                qPrintable(body));
        }

        // The debug data viewer shows the same masked form.
        const Json shown = sensitive::masked(service<ServiceAppContext>().context()->toJson());
        QCOMPARE(QString::fromStdString(shown["order"]["client"]["phoneNumber"].get<std::string>()),
            QStringLiteral("********21"));
        QCOMPARE(QString::fromStdString(shown["order"]["client"]["name"].get<std::string>()),
            QStringLiteral("Анна"));
    }

    // The PIN is masked in the message as read, whatever its form; a message that cannot be read is
    // shown only up to its first masked key (or escape), then the mask.
    void settingsPinIsMaskedInTheReceivedLine_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shownPart"); // what the line still shows
        QTest::newRow("a text") << configMessage(R"({"session_timeout_minutes":10,"settings_pin":"8642"})")
                                << R"("session_timeout_minutes":10)";
        QTest::newRow("an escaped key")
            << configMessage(R"({"settings\u005fpin":"8642","session_timeout_minutes":10})")
            << R"("settings_pin":"********")";
        QTest::newRow("a number") << configMessage(R"({"settings_pin":8642})")
                                  << R"("settings_pin":"********")";
        QTest::newRow("an object") << configMessage(R"({"settings_pin":{"value":"8642"}})")
                                   << R"("settings_pin":"********")";
        QTest::newRow("a list") << configMessage(R"({"settings_pin":["8","6","4","2"]})")
                                << R"("settings_pin":"********")";
        QTest::newRow("past the shown length")
            << configMessage(R"({"note":")" + QByteArray(6000, 'x') + R"(","settings_pin":"8642"})")
            << QStringLiteral("bytes]");
        // Cut short, so that it cannot be read (whole texts here: moc counts the braces of a literal).
        QTest::newRow("unreadable") << cutAfter(
            configMessage(R"({"settings_pin":"8642","session_timeout_minutes":10})"), "\"8642\",")
                                    << "\"key\":\"guest-screen-app\",\"data\":{\"********";
        QTest::newRow("unreadable, key in capitals") << cutAfter(configMessage(R"({"SETTINGS_PIN":"8642"})"),
            "\"8642\"") << "\"key\":\"guest-screen-app\",\"data\":{\"********";
        QTest::newRow("unreadable, escaped key") << cutAfter(configMessage(R"({"settings\u005fpin":"8642"})"),
            "\"8642\"") << "\"key\":\"guest-screen-app\",\"data\":{\"settings********";
        QTest::newRow("unreadable guest")
            << cutAfter(configMessage(R"({"name":"Анна","phoneNumber":"+79165558321"})"), "8321\"")
            << "\"data\":{\"name\":\"Анна\",\"********";
    }

    void settingsPinIsMaskedInTheReceivedLine()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shownPart);
        const std::shared_ptr<const RabbitMessageHandler::ReadMessage> read
            = RabbitMessageHandler::read(body);
        QVERIFY2(!read->shownBody.contains(QStringLiteral("8642")), qPrintable(read->shownBody.left(300)));
        QVERIFY2(!revealsGuest(read->shownBody), qPrintable(read->shownBody));
        QVERIFY2(read->shownBody.contains(shownPart), qPrintable(read->shownBody.right(300)));
        QVERIFY(read->shownBody.size() < 4200);

        service<RabbitMessageHandler>().onMessage(body);
        QVERIFY(!_log->saysAnywhere(QStringLiteral("8642")));
    }
};

GS_TEST_MAIN(TestGuestDataMasking)
#include "tst_guest_data_masking.moc"
