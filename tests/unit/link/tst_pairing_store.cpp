/*
 * Checks that the pairing and the device name are kept in the settings and found again by newly
 * built services, and how start arguments replace a pairing. The tests share restart(), which
 * throws the registered services away and builds them again over the same temporary directory, so
 * what a test finds afterwards came from storage. A typical test stores a value, restarts and
 * reads it back through the service, looking into ToolsStorage itself where the stored key must be
 * gone. The argument tests feed pieces of a JSON text to StartArguments and compare both the
 * returned payload and the pairing left in place.
 */
#include "AsyncTest.h"
#include "BackendFixtures.h"
#include "LinkServices.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "StartArguments.h"
#include "TestMain.h"

#include <QCoroTimer>

using testsupport::awaitTask;

namespace {
// The spaces matter: one row below splits the text at each of them, including the one inside
// "Касса 1".
const QString payloadText = QStringLiteral(
    R"({"connection": {"terminal_id": "pos-1", "component_name": "plugin"}, "terminal_info": {"terminal": )"
    R"({"id": "t1", "name": "Касса 1"}, "terminal_group": {"id": "g1", "name": "Зал"}, "restaurant": )"
    R"({"name": "Ресторан", "company_name": "ООО", "address": "Москва"}}})");

// Built anew on each call, so a test can compare what was read back with a value that never went
// through storage.
RootPayload storedPairing()
{
    return RootPayload{{}, 300, PayloadData::fromJson(json::parse(payloadText))};
}
} // namespace

class TestPairingStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    // Captured once in init(), ahead of the first restart(). It goes on receiving lines after
    // later restarts, which deviceName() relies on.
    std::shared_ptr<testsupport::CapturedLog> _log;

    // The link services over the same settings, as after a restart.
    void restart()
    {
        // The order counts: the reset drops the old services, the storage has to be registered
        // before the services that read it, and their init() calls then load what is stored.
        ServiceRegistry::instance().reset();
        testsupport::registerStorage(_dir->path());
        registerLinkServices();
        service<ServicePayloads>().init();
        service<ServiceDevice>().init();
    }

private slots:
    void init()
    {
        // A fresh directory for each row, so each one starts without a pairing or a device name.
        _dir = std::make_unique<QTemporaryDir>();
        _log = testsupport::captureLog();
        restart();
    }

    void cleanup() { ServiceRegistry::instance().reset(); }

    void pairingSurvivesARestartUntilCleared()
    {
        QVERIFY(!service<ServicePayloads>().data());
        service<ServicePayloads>().setData(storedPairing());
        // Without this the next check would read the value still held in memory and prove nothing
        // about storage.
        restart();
        QVERIFY(service<ServicePayloads>().data() == storedPairing());

        service<PairingStore>().clear(); // the token holder's way of unpairing
        // Clearing through PairingStore reaches ServicePayloads: its data is gone, its key is
        // removed from storage, and the log shows setData called with null.
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!service<ToolsStorage>().getStringNullable(ServicePayloads::keyPayload));
        QVERIFY(_log->contains("[I] [ServicePayloads.setData] Вызван null"));
        // Shows that the removal lasts and that the old pairing does not come back on the next
        // start.
        restart();
        QVERIFY(!service<ServicePayloads>().data());
    }

    void unreadableStoredPairingCountsAsNotPaired_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << "pairing";
        // Proper JSON this time, but the payload lacks its connection part, so it fails one step
        // later than the row above.
        QTest::newRow("payload without connection")
            << R"({"seconds_left": 1, "payload": {"terminal_info": {}}})";
    }
    void unreadableStoredPairingCountsAsNotPaired()
    {
        QFETCH(QString, stored);
        // Written behind the service's back, straight into storage; only the restart makes
        // ServicePayloads read it.
        service<ToolsStorage>().putString(ServicePayloads::keyPayload, stored);
        restart();
        QVERIFY(!service<ServicePayloads>().data());
        // The unreadable text is also deleted, so the next start finds no stored pairing instead
        // of failing on it again.
        QVERIFY(!service<ToolsStorage>().getStringNullable(ServicePayloads::keyPayload));
    }

    void payloadFromArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("parsed");
        // The text has 259 characters, so a piece is 86 long. The first cut falls after the space
        // that follows "terminal_info":, the second right after the opening quote of "Зал". A
        // space put in at either place still leaves valid JSON.
        const int third = static_cast<int>(payloadText.size() / 3);
        QTest::newRow("whole") << QStringList{payloadText} << true;
        QTest::newRow("split by the shell") << payloadText.split(' ', Qt::SkipEmptyParts) << true;
        QTest::newRow("three pieces") << QStringList{payloadText.left(third).trimmed(),
            payloadText.mid(third, third).trimmed(), payloadText.mid(2 * third).trimmed()}
                                      << true;
        // Valid JSON, but not an object; the next row is an object with a part missing, and the
        // last is no JSON at all.
        QTest::newRow("a list") << QStringList{"[1, 2]"} << false;
        QTest::newRow("without terminal_info")
            << QStringList{R"({"connection": {"terminal_id": "pos-2", "component_name": "p"}})"} << false;
        QTest::newRow("not JSON") << QStringList{"--fullscreen"} << false;
    }
    void payloadFromArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, parsed);
        // The 600 seconds mark the earlier pairing: finding them afterwards means it was kept,
        // finding 1 means the arguments took its place.
        service<ServicePayloads>().setData(RootPayload{{}, 600, PayloadData{}});
        const std::optional<PayloadData> payload = StartArguments::applyPayloadData(args);

        QCOMPARE(payload.has_value(), parsed);
        QVERIFY(_log->contains("tryParsePayloadData in args [" + args.join(", ") + "]"));
        QCOMPARE(_log->contains("[E] [StartArguments.tryParsePayloadData] Error parse args"), !parsed);
        const RootPayload stored = *service<ServicePayloads>().data();
        if (parsed) {
            // The arguments carry no remaining time, so the pairing made from them is stored with
            // 1 second.
            QCOMPARE(stored.secondsLeft, 1);
            QCOMPARE(stored.payload.connection.terminalId, QString("pos-1"));
            // The space inside the name survives even when the text arrived split at its spaces.
            QCOMPARE(stored.payload.terminalInfo.terminal.name, QString("Касса 1"));
            QVERIFY(_log->contains("step1 json {\"connection\""));
            QVERIFY(_log->contains("step2 payload {\"connection\""));
        } else {
            QCOMPARE(stored.secondsLeft, 600); // the stored pairing stays
        }
    }

    void noArgumentsKeepThePairing()
    {
        service<ServicePayloads>().setData(storedPairing());
        // An empty list is skipped before any parsing, so it is not a parse error and does not
        // clear the stored pairing.
        QVERIFY(!StartArguments::applyPayloadData({}));
        QVERIFY(_log->contains("Args is empty skip"));
        QVERIFY(service<ServicePayloads>().data() == storedPairing());
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("stored");
        // A null string stands for "store nothing", which the test tells apart with isNull().
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("stored") << "Витрина 2";
    }
    void deviceName()
    {
        QFETCH(QString, stored);
        if (!stored.isNull())
            service<ToolsStorage>().putString(ServiceDevice::keyDeviceName, stored);
        restart();
        QVERIFY(_log->contains(
            "[I] [ServiceDevice.init] Вызван " + (stored.isNull() ? QString("null") : stored)));
        ServiceDevice& device = service<ServiceDevice>();
        // The coroutine uses device through the lambda's capture, so the lambda must outlive it.
        // Keeping it in a variable and waiting in awaitTask() sees to that.
        auto twoCallers = [&]() -> QCoro::Task<QStringList> {
            auto first = device.getDeviceName();
            // Called before the first result is awaited, so two requests may be under way
            // together; both must get the same name.
            auto second = device.getDeviceName();
            QStringList names;
            names << co_await first;
            names << co_await second;
            names << co_await device.getDeviceName(); // known by now
            co_return names;
        };
        const QString expected = stored.isNull() ? QString("") : stored;
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(awaitTask(twoCallers()), (QStringList{expected, expected, expected}));
    }
};

GS_TEST_MAIN(TestPairingStore)
#include "tst_pairing_store.moc"
