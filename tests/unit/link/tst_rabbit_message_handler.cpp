// The rules of the messages the broker delivers: envelope, addressee, paired terminal, time order,
// configuration updates, ping tasks and malformed bodies.

#include "BusMessageHandler.h"
#include "Events.h"
#include "LinkFixtures.h"
#include "LinkServices.h"
#include "RabbitMessageHandler.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "TestMain.h"

#include <thread>

using namespace std::chrono_literals;

namespace {
// The display's own id, which the terminal_id of a message must match. It is a different thing
// from posId below, which the terminalId inside a context must match.
const QString ownId = QStringLiteral("5a0c1f6e-7b2d-4c8e-9f3a-1d2e3f4a5b6c");
// The POS terminal the display is paired with in init(); a context naming another one is ignored
// even when the message itself is addressed correctly.
const QString posId = QStringLiteral("pos-1");
const QString now = QStringLiteral("2026-12-15T12:00:00"); // the manual clock's start, local time

// The outer envelope, holding just a method and its data. For a task the data carries a second
// method of its own, so "create_task" and "gs_update_context" sit on different levels.
QByteArray message(const QString& method, const Json& data)
{
    return QByteArray::fromStdString(Json{{"method", method.toStdString()}, {"data", data}}.dump());
}

// The defaults address this display and its component, so a row only names what it wants to be
// wrong.
Json task(const QString& method, const Json& payload, const QString& createdAt = {},
    const QString& terminalId = ownId, const QString& component = "guest-screen-app")
{
    Json data{{"id", "task-1"}, {"terminal_id", terminalId.toStdString()},
        {"component_key", component.toStdString()}, {"relative_expiration", 60},
        {"method", method.toStdString()}, {"payload", payload}};
    // An empty time leaves the key out altogether, which is how the rows without created_at are
    // made.
    if (!createdAt.isEmpty())
        data["created_at"] = createdAt.toStdString();
    return data;
}

// The smallest context the rows need; its ids and screen name reappear in the log line expected
// for an applied one.
Json context(const QString& terminalId = posId)
{
    return Json{{"terminalId", terminalId.toStdString()}, {"currentPosScreen", "OrderScreen"},
        {"orderOpened", true}, {"order", {{"id", "o-1"}, {"number", "42"}}}};
}

QByteArray contextMessage(const QString& createdAt = now, const Json& payload = context())
{
    return message("create_task", task("gs_update_context", payload, createdAt));
}

// The local time of the clock's day at hh:mm:ss.zzz, as the POS writes it (ISO-8601 with offset).
QString at(const QString& time)
{
    // Qt writes no offset for a plain local time in ISO format, so the time is first turned into
    // one with a fixed offset. In a zone three hours ahead, 12:04:59.000 becomes
    // 2026-12-15T12:04:59.000+03:00.
    const QDateTime local(QDate(2026, 12, 15), QTime::fromString(time, "HH:mm:ss.zzz"));
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
} // namespace

// Runs the message rules on the real link services, with only the log, the clock and the crash
// reports replaced by recording or hand-driven ones. Bodies go in either through
// RabbitMessageHandler or, read ahead on another thread, through BusMessageHandler; both ways end
// in the same verifyOutcome().
class TestRabbitMessageHandler : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<testsupport::CapturedLog> _log;
    // Gets one report for each body that cannot be read and none for a message that is merely
    // ignored.
    std::shared_ptr<testsupport::RecordingCrashReporter> _crashes;
    std::shared_ptr<testsupport::ManualClock> _clock;
    // The callback writes to a member of this object, so cleanup() ends the subscription before
    // the registry with the event bus is reset.
    EventBusSubscription _contextChanges;
    int _contextEvents = 0;

    // The health service is built anew for each row, so its counters hold just what that row
    // delivered.
    QString summary() { return service<ServiceConnectionHealth>().windowSummary(); }
    void deliver(const QByteArray& body) { service<RabbitMessageHandler>().onMessage(body); }

private slots:
    void init()
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        _dir = std::make_unique<QTemporaryDir>();
        _log = testsupport::captureLog();
        // The id must be in storage before ServiceTerminals is initialised further down, or the
        // display would not know its own id and correctly addressed messages would not match.
        testsupport::registerStorage(_dir->path()).putString(ServiceTerminals::keyTerminalId, ownId);
        testsupport::registerConfig();
        _crashes = testsupport::registerCrashReporter();
        _clock = testsupport::registerLinkTimings();
        registry.registerInstance(std::make_shared<ToolsEventBus>());
        // Registered as a factory: the context service is built on first use, when the services
        // registered around it are in place.
        registry.registerLazySingleton<ServiceAppContext>(
            [] { return std::make_shared<ServiceAppContext>(); });
        registerLinkServices();
        service<ServiceTerminals>().init();
        // Rows start out paired; those that need an unpaired display clear this again.
        service<ServicePayloads>().setData(testsupport::pairingWith(posId));
        // One test object serves all the rows, so the count of the previous row has to be taken
        // back.
        _contextEvents = 0;
        _contextChanges = service<ToolsEventBus>().subscribe<EventAppContextChanged>(
            [this](const EventAppContextChanged&) { ++_contextEvents; });
    }

    void cleanup()
    {
        _contextChanges.reset();
        ServiceRegistry::instance().reset();
    }

    void eachMessageIsAppliedIgnoredOrDropped_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("paired");
        // "applied", "config", "ping", "decode", or the reason it is ignored for.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("logged"); // a fragment of the line that tells what happened

        const Json ctx = context();
        // This created_at has no offset and is read as local time, hence no Z in the logged text.
        QTest::newRow("context")
            << contextMessage() << true << "applied"
            << "Применяем app context createdAt[2026-12-15 12:00:00.000] "
               "currentPosScreen[OrderScreen] orderOpened[true] orderId[o-1] orderNumber[42]";
        // The braces give an empty string here, so the message carries no created_at; it is
        // applied all the same.
        QTest::newRow("context without created_at") << contextMessage({}) << true << "applied"
                                                    << "Применяем контекст без createdAt prevCreatedAt[null]";
        // The clock stands at 12:00:00. 12:04:59 is 299 s ahead and accepted, while 12:05:01 in
        // the next row is 301 s ahead and ignored, so the limit lies between the two.
        QTest::newRow("created 299 s ahead") << contextMessage(at("12:04:59.000")) << true << "applied"
                                             << "Применяем app context";
        QTest::newRow("created 301 s ahead")
            << contextMessage(at("12:05:01.000")) << true << "createdAt_из_будущего"
            << "Игнор сообщения с подозрительным createdAt из будущего newCreatedAt[2026-12-15 12:05:01.000";
        QTest::newRow("another display")
            << message("create_task", task("gs_update_context", ctx, now, "another-display")) << true
            << "несовпадение_terminal_или_component"
            << "messageTerminalId[another-display] expectedTerminalId[" + ownId
                + "] messageComponentKey[guest-screen-app] "
                  "expectedComponentKey[guest-screen-app]";
        QTest::newRow("another component")
            << message("create_task", task("gs_update_context", ctx, now, ownId, "kitchen-screen")) << true
            << "несовпадение_terminal_или_component"
            << "messageComponentKey[kitchen-screen]";
        // The data are addressed correctly, but for an unknown envelope method the ids are not
        // taken from them. The terminal id therefore counts as empty and the message is ignored as
        // a mismatch, not as an unknown method.
        QTest::newRow("unknown envelope method") << message("delete_task", task("gs_update_context", ctx))
                                                 << true << "несовпадение_terminal_или_component"
                                                 << "messageTerminalId[] expectedTerminalId[";
        // The message is addressed to this display and passes the first check; the context inside
        // names pos-2 while the display is paired with pos-1.
        QTest::newRow("context of another POS terminal")
            << contextMessage(now, context("pos-2")) << true << "несовпадение_payload_terminal"
            << "Игнор сообщения от другого терминала. messageTerminalId[" + ownId
                + "] contextTerminalId[pos-2] payloadTerminalId[pos-1]";
        // Without a pairing there is nothing to match, so even a context that would otherwise be
        // applied is ignored.
        QTest::newRow("display not paired") << contextMessage() << false << "несовпадение_payload_terminal"
                                            << "contextTerminalId[pos-1] payloadTerminalId[null]";
        QTest::newRow("empty payload")
            << contextMessage(now, Json::object()) << true << "несовпадение_payload_terminal"
            << "contextTerminalId[null]";
        // A payload of the wrong type is treated like one without a terminal id: the message is
        // ignored and no crash report is made. A wrong type deeper down, such as the order in a
        // later row, is a decode failure instead.
        QTest::newRow("payload not an object")
            << contextMessage(now, Json("context")) << true << "несовпадение_payload_terminal"
            << "contextTerminalId[null]";
        // The method refused is print_receipt, yet the logged one is create_task: the line names
        // the envelope's method.
        QTest::newRow("unsupported task method")
            << message("create_task", task("print_receipt", Json::object())) << true
            << "неподдерживаемый_метод"
            << "Игнор rabbit-сообщения с неподдерживаемым методом method[create_task]";
        // A configuration update names its component under "key", not "component_key", and needs
        // no context. Its PIN must already be masked in the line looked for.
        QTest::newRow("configuration update")
            << message("update_config",
                   Json{{"terminal_id", ownId.toStdString()}, {"key", "guest-screen-app"},
                       {"data", {{"session_timeout_minutes", 10}, {"settings_pin", "8642"}}}})
            << true << "config"
            << R"(data [{"session_timeout_minutes":10,"settings_pin":"********"}])";
        QTest::newRow("configuration of another component") << message("update_config",
            Json{{"terminal_id", ownId.toStdString()}, {"key", "pos-plugin"}, {"data", Json::object()}})
                                                            << true << "несовпадение_terminal_или_component"
                                                            << "messageComponentKey[pos-plugin]";
        QTest::newRow("ping") << message("create_task", task("guest_screen_ping", Json::object())) << true
                              << "ping"
                              << "PingTaskHandler: обработка guest_screen_ping taskId[task-1]";
        // A missing task id is neither a decode failure nor a reason to ignore the message; the
        // ping handler takes it and logs that the id is empty.
        QTest::newRow("ping without id") << message("create_task",
            [] {
                Json data = task("guest_screen_ping", Json::object());
                data.erase("id");
                return data;
            }()) << true << "ping"
                                         << "PingTaskHandler: пустой taskId";

        QTest::newRow("not JSON") << QByteArray(R"({"method": "create_task", )") << true << "decode"
                                  << R"(Failed decode payload [{"method": "create_task", ])";
        // Valid JSON, as is the text in the next row, but the envelope has to be an object.
        QTest::newRow("array") << QByteArray("[1,2]") << true << "decode"
                               << "Failed decode payload [[1,2]]";
        QTest::newRow("text") << QByteArray(R"("create_task")") << true << "decode"
                              << "Failed decode payload";
        QTest::newRow("empty body") << QByteArray() << true << "decode"
                                    << "Failed decode payload []";
        // The bytes ff and fe never occur in UTF-8, while the JSON around them is well formed, so
        // the row fails on the encoding alone.
        QTest::newRow("invalid UTF-8")
            << QByteArray("{\"method\":\"\xff\xfe\",\"data\":{}}") << true << "decode"
            << "Failed decode payload";
        QTest::newRow("no method") << QByteArray(R"({"data":{}})") << true << "decode"
                                   << "method";
        QTest::newRow("method a number") << QByteArray(R"({"method":7,"data":{}})") << true << "decode"
                                         << "method";
        QTest::newRow("data a list") << QByteArray(R"({"method":"create_task","data":[]})") << true
                                     << "decode"
                                     << "data";
        QTest::newRow("terminal id a number") << message("create_task",
            [&] {
                Json data = task("gs_update_context", ctx);
                data["terminal_id"] = 42;
                return data;
            }()) << true << "decode"
                                              << "terminal_id";
        // A time that cannot be read rejects the whole message; it is not treated like a missing
        // created_at, with which the context would be applied.
        QTest::newRow("created_at not a date") << contextMessage("yesterday") << true << "decode"
                                               << "yesterday";
        QTest::newRow("created_at a number") << message("create_task",
            [&] {
                Json data = task("gs_update_context", ctx);
                data["created_at"] = 1765800000;
                return data;
            }()) << true << "decode"
                                             << "created_at";
        // The terminal id matches the pairing here, so the failure comes from the order being a
        // string and not an object.
        QTest::newRow("order of the wrong type")
            << contextMessage(now, Json{{"terminalId", "pos-1"}, {"order", "o-1"}}) << true << "decode"
            << "order";
        // A task may lack its id, but a configuration update must have its data.
        QTest::newRow("configuration without data") << message(
            "update_config", Json{{"terminal_id", ownId.toStdString()}, {"key", "guest-screen-app"}})
                                                    << true << "decode"
                                                    << "data";
        // The filler alone is as long as the longest body allowed, so the message around it goes
        // over the limit. The line then ends with a size in bytes.
        QTest::newRow("huge") << contextMessage(now,
            [&] {
                Json big = ctx;
                big["greetingText"] = std::string(RabbitMessageHandler::maxBodyBytes, 'x');
                return big;
            }()) << true << "decode"
                              << "bytes]";
        // The brackets are balanced, so the row is about depth: 200000 levels must end as an
        // ordinary decode failure and not exhaust the stack.
        QTest::newRow("deeply nested")
            << QByteArray(200000, '[') + QByteArray(200000, ']') << true << "decode"
            << "Failed decode payload [[[[";
        // Deeper than any reader takes, inside a message that is otherwise fine.
        QTest::newRow("deeply nested payload") << [&] {
            // The replacement relies on dump() writing no spaces. If the text were not found, the
            // body would stay a plain ping and the row would fail with the wrong outcome.
            QByteArray text = message("create_task", task("guest_screen_ping", Json::object()));
            return text.replace(R"("payload":{})",
                "\"payload\":" + QByteArray(100000, '[') + QByteArray(100000, ']'));
        }() << true << "decode"
                                               << "Failed decode payload";
    }
    void eachMessageIsAppliedIgnoredOrDropped()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, paired);
        // init() has already paired the display, so an unpaired row must undo that before the
        // message arrives.
        if (!paired)
            service<ServicePayloads>().clear();

        deliver(body);

        verifyOutcome();
    }

    // The broker client reads each body on its own thread before handing the delivery over: the rules
    // then see the same message, and a body that cannot be read fails in its turn, exactly as above.
    void eachMessageReadAheadOnAnotherThread_data() { eachMessageIsAppliedIgnoredOrDropped_data(); }
    void eachMessageReadAheadOnAnotherThread()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, paired);
        if (!paired)
            service<ServicePayloads>().clear();
        AmqpMessage message;
        message.body = body;
        // The reader is fetched on the test's own thread; only the reading itself runs on the
        // other one.
        const AmqpBodyReader reader = service<BusMessageHandler>().bodyReader();
        QVERIFY(reader);
        // Joined at once, so the references to message and reader stay valid and readAhead is
        // looked at only after the thread has ended.
        std::thread([&] { message.readAhead = reader(message.body); }).join();
        // A value is expected for bodies that cannot be read as well: the failure travels inside
        // it and is reported when the message is handled.
        QVERIFY(message.readAhead.has_value());

        service<BusMessageHandler>().onMessage(message);

        verifyOutcome();
    }

private:
    // Reads the expected columns of the current row itself, so both test functions can share it. A
    // failed check returns only from here, not from the caller, which is why the callers make this
    // their last step.
    void verifyOutcome()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, logged);
        const bool applied = outcome == "applied";
        const bool decodeFailed = outcome == "decode";
        // What is left over is a reason: for "неподдерживаемый_метод" the summary must show that
        // text with a count of 1, while the four named outcomes must show a dash.
        const bool ignored = !applied && !decodeFailed && outcome != "config" && outcome != "ping";
        QVERIFY2(_log->contains(logged), qPrintable(_log->text().right(3000)));
        // The context, its change event and the subscription time go together: an applied message
        // sets all three, and any other outcome leaves them untouched.
        QCOMPARE(service<ServiceAppContext>().context().has_value(), applied);
        QCOMPARE(_contextEvents, applied ? 1 : 0);
        QCOMPARE(service<ServiceTerminals>().subscribedAt().has_value(), applied);
        const QString counts = summary();
        // Counted for each delivered body, including those that are ignored or cannot be read.
        QVERIFY(counts.contains("rabbitСообщения[1]"));
        QVERIFY2(
            counts.contains(QString("обновленияКонтекста[%1]").arg(applied ? 1 : 0)), qPrintable(counts));
        QVERIFY2(counts.contains(QString("ошибкиДекодированияRabbit[%1]").arg(decodeFailed ? 1 : 0)),
            qPrintable(counts));
        QVERIFY2(counts.contains("игнорыПоПричинам[" + (ignored ? outcome + ":1" : QString("-")) + "]"),
            qPrintable(counts));
        QCOMPARE(_crashes->reports.size(), decodeFailed ? 1 : 0);
        // Logged bodies stay bounded, and the settings PIN never appears (looked for after each line's date
        // and time, whose microseconds may hold any four digits).
        for (const QString& line : _log->lines) {
            // Keeps the huge and the deeply nested bodies from being copied into the log in full.
            QVERIFY(line.size() < 20000);
            QVERIFY2(!line.section(QLatin1Char(' '), 2).contains("8642"), qPrintable(line.left(300)));
        }
        QVERIFY(!_crashes->allText().contains("8642"));
    }

private slots:
    // Each row: the steps in order, "HH:mm:ss.zzz" for a context created then (local time), "-" for one
    // without created_at, "clock HH:mm" to set the display's clock, "bad" for an undecodable body; and
    // for each context whether it is applied.
    void contextsKeepTheirTimeOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("applied");
        QTest::newRow("in order") << QStringList{"11:59:00.000", "11:59:30.000", "12:00:00.000"} << "+++";
        // Exactly 10 s behind the reference still passes; in the next row 11:59:59.999 is 10.001 s
        // behind and does not.
        QTest::newRow("10 s older is slightly unsorted")
            << QStringList{"12:00:10.000", "12:00:00.000"} << "++";
        QTest::newRow("more than 10 s older is old") << QStringList{"12:00:10.000", "11:59:59.999"} << "+-";
        QTest::newRow("an old one leaves the reference")
            << QStringList{"12:00:10.000", "11:59:00.000", "12:00:01.000"} << "+-+";
        // The third context is 14 s behind the first but 9 s behind the second. It is accepted, so
        // the reference is the last applied time and not the latest one seen.
        QTest::newRow("unsorted one moves the reference back")
            << QStringList{"12:00:10.000", "12:00:05.000", "11:59:56.000"} << "+++";
        // The context without a time is applied and leaves nothing to compare with, so one from an
        // hour earlier is accepted next.
        QTest::newRow("one without created_at clears the reference")
            << QStringList{"12:00:10.000", "-", "11:00:00.000"} << "+++";
        // 12:06:00 is 360 s ahead of the clock and ignored. Had it become the reference, 12:00:09
        // would be far too old; against 12:00:10 it is just 1 s behind.
        QTest::newRow("future one leaves the reference")
            << QStringList{"12:00:10.000", "12:06:00.000", "12:00:09.000"} << "+-+";
        // 12:04:00 is accepted while the clock shows 12:00. With the clock set back to 11:50 that
        // reference lies 14 minutes ahead, so it is dropped and does not make 11:50:00 look old.
        QTest::newRow("reference from the future is dropped")
            << QStringList{"12:04:00.000", "clock 11:50", "11:50:00.000"} << "++";
        // After the first bad body 11:59:00 is still refused as 70 s old, so the reference was
        // kept. The last context equals the reference and is accepted.
        QTest::newRow("bad bodies change nothing")
            << QStringList{"12:00:10.000", "bad", "11:59:00.000", "bad", "12:00:10.000"} << "+-+";
    }
    void contextsKeepTheirTimeOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, applied);
        QString seen;
        for (const QString& step : steps) {
            if (step.startsWith("clock ")) {
                // Set directly and not advanced, because a step may also move the clock back. The
                // number 6 skips the word "clock" and its space.
                _clock->now = QDateTime(QDate(2026, 12, 15), QTime::fromString(step.mid(6), "HH:mm"));
                continue;
            }
            if (step == "bad") {
                // Fails on created_at, so the body has the shape of a task and still cannot be
                // read.
                deliver(R"({"method":"create_task","data":{"created_at":"soon"}})");
                continue;
            }
            const int before = _contextEvents;
            deliver(contextMessage(step == "-" ? QString() : at(step)));
            // The contexts differ only in their time, so the event count tells whether one was
            // applied; looking at the stored context would not.
            seen += _contextEvents > before ? '+' : '-';
        }
        QCOMPARE(seen, applied);
    }

    // Forgetting the reference, as is done when listening starts again, lets in a context that is
    // over an hour older than the last one. Without that call the 10 s rule would refuse it.
    void listeningAgainAcceptsAnOldContext()
    {
        deliver(contextMessage(at("12:00:10.000")));
        // Makes sure there is a reference to forget; otherwise the second context would pass for
        // the wrong reason.
        QVERIFY(service<RabbitMessageHandler>().prevCreatedAt().has_value());
        service<RabbitMessageHandler>().forgetPrevCreatedAt();
        deliver(contextMessage(at("11:00:00.000")));
        QCOMPARE(_contextEvents, 2);
        QVERIFY(!_log->contains("Игнор старого сообщения"));
    }
};

GS_TEST_MAIN(TestRabbitMessageHandler)
#include "tst_rabbit_message_handler.moc"
