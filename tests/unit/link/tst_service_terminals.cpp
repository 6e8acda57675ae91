// The terminal session's own state: terminal id, stored connect answer, settings PIN, configuration
// updates and the texts of failed tasks. Its calls to the terminals service are tested against the
// simulator (tests/integration/link).

#include "AsyncTest.h"
#include "LinkFixtures.h"
#include "LinkServices.h"
#include "ServiceAppContext.h"
#include "ServiceTerminals.h"
#include "TestMain.h"
#include "ToolsEventBus.h"

#include <QUuid>

namespace {
// An unusual text, so that finding it in the log can only mean that the password was written
// there.
const QString brokerPassword = QStringLiteral("broker-secret-4711");

// Builds a complete connect answer. The default configuration carries the PIN 2468 and a timeout
// of 10 minutes; an empty object gives an answer that sets neither.
ConnectResponse connectAnswer(
    const Json& config = Json{{"data", {{"session_timeout_minutes", 10}, {"settings_pin", "2468"}}}})
{
    return ConnectResponse::fromJson(Json{{"id", "c-1"}, {"number", 1},
        {"rabbit_mq_config",
            {{"user", "guest"}, {"password", brokerPassword.toStdString()}, {"vhost", "/"},
                {"host", "127.0.0.1"}, {"port", "5672"}}},
        {"config", config}, {"attributes", Json::array()}, {"tasks", Json::array()}});
}
} // namespace

class TestServiceTerminals : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    // Captures the log of one test across its restarts, since restart() leaves it alone.
    std::shared_ptr<testsupport::CapturedLog> _log;

    // The services over the same settings, as after a restart.
    ServiceTerminals& restart()
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        // Resetting the registry forgets the registered services, while the directory stays. What
        // a test finds after restart() was therefore read back from storage. Use the returned
        // reference, not one from an earlier restart.
        registry.reset();
        testsupport::registerStorage(_dir->path());
        DeploymentSettings deployment;
        // Differs from the PINs used in answers and updates, so a compared PIN shows which source
        // it came from.
        deployment.defaultPin = "9753";
        testsupport::registerConfig(deployment);
        testsupport::registerLinkTimings();
        registry.registerInstance(std::make_shared<ToolsEventBus>());
        registry.registerLazySingleton<ServiceAppContext>(
            [] { return std::make_shared<ServiceAppContext>(); });
        registerLinkServices();
        // Runs last because the session reads its stored state here, which needs the storage and
        // the other services registered above.
        service<ServiceTerminals>().init();
        return service<ServiceTerminals>();
    }

private slots:
    void init()
    {
        // A new directory for each test; assigning it deletes the one of the test before, together
        // with its stored state.
        _dir = std::make_unique<QTemporaryDir>();
        _log = testsupport::captureLog();
    }

    void cleanup() { ServiceRegistry::instance().reset(); }

    void terminalIdIsCreatedOnceAndKept()
    {
        const QString id = restart().terminalId();
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(QUuid::fromString(id).version(), QUuid::Random);
        // The id has to be in the storage as well, not just in the memory of the running service.
        QCOMPARE(service<ToolsStorage>().getString(ServiceTerminals::keyTerminalId), id);
        restart().clear(); // unpairing
        // Unpairing and two further restarts leave the id as it was: clear() drops the connect
        // answer but not the identity of the terminal.
        QCOMPARE(restart().terminalId(), id);
    }

    void connectAnswerIsStoredUntilCleared()
    {
        restart().setData(connectAnswer());
        // The answer is logged as a whole, with the broker password and the settings PIN replaced
        // by asterisks. The checks below make sure that neither value slips through elsewhere.
        QVERIFY(_log->contains("[I] [ServiceTerminals.setData] Вызван {\"id\":\"c-1\""));
        QVERIFY(_log->contains(R"("password":"********")"));
        QVERIFY(_log->contains(R"("settings_pin":"********")"));
        QVERIFY(!_log->contains(brokerPassword));
        QVERIFY(!_log->saysAnywhere("2468"));

        // Both sides are compared as JSON text, which covers the fields toJson() writes after a
        // round trip through the storage.
        QCOMPARE(json::dump(restart().connectData()->toJson()), json::dump(connectAnswer().toJson()));
        service<ServiceTerminals>().clear();
        QVERIFY(!service<ServiceTerminals>().connectData());
        // The check before this one covers the memory of the running service, this one the
        // storage: a new start finds no answer either.
        QVERIFY(!restart().connectData());
    }

    void unreadableStoredAnswerIsRemoved_data()
    {
        QTest::addColumn<QString>("stored");
        // The first row breaks off in the middle of the JSON. The second parses, but has only the
        // id of a connect answer.
        QTest::newRow("not JSON") << "{\"id\":";
        QTest::newRow("not a connect answer") << R"({"id":"c-1"})";
    }
    void unreadableStoredAnswerIsRemoved()
    {
        QFETCH(QString, stored);
        // This first start just provides the storage to plant the bad text in; the next restart()
        // reads it.
        restart();
        service<ToolsStorage>().putString(ServiceTerminals::keyStorage, stored);
        QVERIFY(!restart().connectData());
        // Removing the entry keeps the following start from meeting the same unreadable text
        // again.
        QVERIFY(!service<ToolsStorage>().getStringNullable(ServiceTerminals::keyStorage));
        QVERIFY(_log->contains("Stored connect answer cannot be read, it is removed"));
    }

    // Walks through the sources of the PIN in turn: the deployment's default, the connect answer,
    // then an update that replaces the answer's configuration.
    void settingsPinFollowsTheTerminalConfiguration()
    {
        ServiceTerminals& terminals = restart();
        QCOMPARE(terminals.getSettingsPin(), QString("9753")); // the deployment's default
        // This update is dropped, not kept for later: once an answer arrives, its own 2468 applies
        // and not 1111.
        terminals.updateConfig(TerminalConfigData{5, "1111"}); // nothing to update without a connect
        QCOMPARE(terminals.getSettingsPin(), QString("9753"));

        terminals.setData(connectAnswer());
        QCOMPARE(terminals.getSettingsPin(), QString("2468"));
        terminals.updateConfig(TerminalConfigData{5, "1357"});
        QCOMPARE(terminals.getSettingsPin(), QString("1357"));
        QCOMPARE(terminals.connectData()->config.data->sessionTimeoutMinutes, std::optional<qint64>(5));
        // An update replaces the configuration part alone; the broker settings of the connect
        // answer stay in place.
        QCOMPARE(terminals.connectData()->rabbitMqConfig.password, brokerPassword);
        QVERIFY(_log->contains(
            R"([I] [ServiceTerminals.updateConfig] data [{"session_timeout_minutes":5,"settings_pin":"********"}])"));
        QVERIFY(!_log->saysAnywhere("1357"));

        // The update is not stored: after a restart the last connect's configuration applies.
        QCOMPARE(restart().getSettingsPin(), QString("2468"));
        // An update without a PIN leads back to the deployment's 9753, not to the 2468 that
        // applied just before.
        service<ServiceTerminals>().updateConfig(TerminalConfigData{});
        QCOMPARE(service<ServiceTerminals>().getSettingsPin(), QString("9753"));
        // An answer whose configuration is an empty object has no PIN either and ends at the same
        // default.
        service<ServiceTerminals>().setData(connectAnswer(Json::object()));
        QCOMPARE(service<ServiceTerminals>().getSettingsPin(), QString("9753"));
    }

    void failedTaskMessage_data()
    {
        QTest::addColumn<QString>("result"); // JSON; empty: no result
        QTest::addColumn<QString>("message"); // "<none>": absent
        QTest::newRow("no result") << ""
                                   << "<none>";
        QTest::newRow("null") << "null"
                              << "<none>";
        QTest::newRow("text") << R"("Касса занята")"
                              << "Касса занята";
        QTest::newRow("object with message") << R"({"message":"Нет связи","code":3})"
                                             << "Нет связи";
        // An explicit null counts as no message, whereas an object without the key (below) is
        // shown whole as JSON.
        QTest::newRow("message null") << R"({"message":null})"
                                      << "<none>";
        // A message that is not text is given as its JSON form, so the number 404 becomes "404".
        QTest::newRow("message a number") << R"({"message":404})"
                                          << "404";
        QTest::newRow("object without message") << R"({"code":3})"
                                                << R"({"code":3})";
        QTest::newRow("number") << "5"
                                << "5";
    }
    void failedTaskMessage()
    {
        QFETCH(QString, result);
        QFETCH(QString, message);
        // Keeps two cases apart: an empty column is an absent result, while "null" becomes a
        // present result that holds JSON null. Both have to end without a message.
        const std::optional<Json> value
            = result.isEmpty() ? std::nullopt : std::optional(json::parse(result));
        QCOMPARE(ServiceTerminals::extractTaskErrorMessage(value).value_or("<none>"), message);
    }

    void withoutConnectDataNothingIsSentOrOperational()
    {
        ServiceTerminals& terminals = restart();
        // The ping has to finish without a connect answer, noting in the log that it was skipped.
        testsupport::awaitTask(terminals.sendPing());
        QVERIFY(_log->contains("[I] [ServiceTerminals.sendPing] sendPing пропущен: connectData == null"));
        QVERIFY(!terminals.isOperational());
        // A default context alone does not make the terminal operational while the connect answer
        // is lacking.
        service<ServiceAppContext>().setContext(AppContext{});
        QVERIFY(!terminals.isOperational());
    }
};

GS_TEST_MAIN(TestServiceTerminals)
#include "tst_service_terminals.moc"
