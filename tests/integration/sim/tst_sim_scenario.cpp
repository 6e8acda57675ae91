// The scripted cashier: the demo's scenarios play to their end with contexts the display reads, faulty
// scenarios are refused with the step named, and a step that does not fit leaves the context alone.

#include "AppContext.h"
#include "SimClient.h"
#include "TestMain.h"

#include <QFile>
#include <QTest>

using testsupport::HttpResult;
using testsupport::SimulatorProcess;

// Loads scripted scenarios into a running simulator over its admin endpoints, steps through them
// and reads the simulated POS context back to see what each step did. A scenario has to be loaded
// before /admin/scenario/next can play it, and each call plays one step. The shipped scenarios
// come from disk and every context they produce goes through AppContext; the small inline ones
// cover refusal and skipped steps. All tests share one simulator process, so init resets it before
// each test or data row.
class TestSimScenario : public QObject {
    Q_OBJECT

    SimulatorProcess _sim{SimulatorProcess::Options{false, {}}};
    // Null until initTestCase succeeds. If that fails, Qt Test runs no test function, so the tests
    // use the pointer unchecked.
    std::unique_ptr<SimClient> _client;

    HttpResult load(const QByteArray& scenario)
    {
        return _sim.admin("PUT", QStringLiteral("/admin/scenario"), scenario);
    }

    Json posContext()
    {
        return SimClient::parse(_sim.admin("GET", QStringLiteral("/admin/pos/context")).body);
    }

private slots:
    void initTestCase() { QVERIFY(_client = SimClient::started(_sim)); }
    void init() { _client->resetSimulator(); }

    void shippedScenarioPlaysToItsEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("cashier") << QStringLiteral("demo_cashier.json");
        QTest::newRow("link healing") << QStringLiteral("demo_healing.json");
    }

    // Every step applies to the context the step before left, and every context is one the display
    // reads; the images name this simulator.
    void shippedScenarioPlaysToItsEnd()
    {
        QFETCH(QString, file);
        // With the environment variable unset the path starts at /sim/scenarios, and the open
        // check below fails instead of the load.
        QFile scenario(
            qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/sim/scenarios/") + file);
        QVERIFY(scenario.open(QIODevice::ReadOnly));
        const HttpResult loaded = load(scenario.readAll());
        QCOMPARE(loaded.status, 200);
        const int steps = loaded.object().value(QStringLiteral("steps")).toInt();
        // toInt gives 0 for a missing or non-numeric count, so this also keeps the loop below from
        // passing without playing a step.
        QVERIFY(steps > 5);

        Json previous = posContext();
        bool paid = false;
        for (int i = 0; i < steps; ++i) {
            const Json step
                = SimClient::parse(_sim.admin("POST", QStringLiteral("/admin/scenario/next")).body);
            // The fallback -1 equals no loop index, so an answer without an index fails too.
            QCOMPARE(step.value("index", -1), i);
            const Json context = posContext();
            const QString say = QString::fromStdString(step.value("say", ""));
            // Only a step whose spoken text contains "line" must change the context; other steps
            // may leave it as it was.
            QVERIFY2(!say.contains(QLatin1String("line")) || context != previous, qPrintable(say));
            try {
                const AppContext read = AppContext::fromJson(context);
                // One closed order at any step is enough, since the script may move on to another
                // context afterwards.
                paid = paid || (read.order && read.order->status == QLatin1String("Closed"));
            } catch (const std::exception& error) {
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(say, error.what())));
            }
            previous = context;
        }
        QVERIFY(paid);
        // Past the last step the call still answers JSON, with a null index in place of a number.
        QVERIFY(SimClient::parse(_sim.admin("POST", QStringLiteral("/admin/scenario/next")).body)
                    .at("index")
                    .is_null());
        const QString image
            = QString::fromStdString(previous.at("greetingPromoImages").at(0).get<std::string>());
        QVERIFY2(image.startsWith(_sim.httpUrl(QStringLiteral("/images/")).toString()), qPrintable(image));
    }

    void faultyScenarioIsRefusedNamingTheStep_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no steps") << QByteArray(R"({"steps": []})") << QStringLiteral("steps");
        // Steps count from 0: the first holds a single merge and passes, the second holds a merge
        // and an action, so the error names step 1.
        QTest::newRow("two changes") << QByteArray(
            R"({"steps": [{"merge": {}}, {"merge": {}, "action": "delete-queue"}]})")
                                     << QStringLiteral("step 1");
        QTest::newRow("unknown action")
            << QByteArray(R"({"steps": [{"action": "reboot"}]})") << QStringLiteral("step 0");
        QTest::newRow("negative wait")
            << QByteArray(R"({"steps": [{"merge": {}, "wait_ms": -5}]})") << QStringLiteral("step 0");
        QTest::newRow("patch not a list")
            << QByteArray(R"({"steps": [{"patch": {"op": "add"}}]})") << QStringLiteral("step 0");
    }

    void faultyScenarioIsRefusedNamingTheStep()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QString, reason);
        const HttpResult result = load(scenario);
        QCOMPARE(result.status, 400);
        QVERIFY2(result.object().value(QStringLiteral("error")).toString().contains(reason),
            result.body.constData());
    }

    // A patch naming a path the context lacks is skipped: the POS keeps its context, the play goes on.
    void stepThatDoesNotFitLeavesTheContext()
    {
        QCOMPARE(load(R"({"steps": [{"patch": [{"op": "remove", "path": "/order/client/missing"}]},
                                    {"merge": {"greetingText": "Привет"}}]})")
                     .status,
            200);
        // Taken after the load, so the comparison below covers the skipped step alone.
        const Json before = posContext();
        // The skipped step still counts as played and reports its index 0; the next call therefore
        // reaches the merge.
        QCOMPARE(SimClient::parse(_sim.admin("POST", QStringLiteral("/admin/scenario/next")).body)
                     .value("index", -1),
            0);
        QVERIFY(posContext() == before);
        _sim.admin("POST", QStringLiteral("/admin/scenario/next"));
        QCOMPARE(QString::fromStdString(posContext().value("greetingText", "")), QStringLiteral("Привет"));
    }
};

GS_TEST_MAIN(TestSimScenario)
#include "tst_sim_scenario.moc"
