#include "AsyncTest.h"
#include "Config.h"
#include "Json.h"
#include "Logger.h"
#include "SecretMask.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "UtilsTimer.h"

#include <QCoroFuture>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
struct Counter {
    static inline int constructed = 0;
    static inline QStringList destroyed;
    QString name;
    explicit Counter(QString n = {}) : name(std::move(n)) { ++constructed; }
    ~Counter() { destroyed << name; }
};
struct Other {
    QString name;
};

// Equal values of the same types, with object members in the same order.
bool sameTree(const Json& a, const Json& b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (x.key() != y.key() || !sameTree(x.value(), y.value()))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTree(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}
} // namespace

class TestCoreTools : public QObject {
    Q_OBJECT

private slots:
    void registryKinds()
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        Counter::constructed = 0;

        registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>("lazy"); });
        QCOMPARE(Counter::constructed, 0); // nothing is built at registration
        QVERIFY(!registry.isCreated<Counter>());
        Counter& first = service<Counter>();
        QCOMPARE(&service<Counter>(), &first);
        QCOMPARE(Counter::constructed, 1);

        registry.registerFactory<Other>([] { return std::make_unique<Other>(Other{"made"}); });
        QVERIFY(registry.create<Other>().get() != registry.create<Other>().get());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.get<Other>());

        registry.registerFactoryParam<UtilsTimer, std::chrono::milliseconds, UtilsTimer::Callback>(
            [](std::chrono::milliseconds period, UtilsTimer::Callback callback) {
                return std::make_unique<UtilsTimer>(period, std::move(callback));
            });
        auto timer = registry.create<UtilsTimer>(10ms, UtilsTimer::Callback([](UtilsTimer&) {}));
        QVERIFY(!timer->isActive());

        registry.unregister<Other>();
        QVERIFY(!registry.isRegistered<Other>());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.get<Other>());
    }

    void registryResetDestroysNewestFirst()
    {
        struct Older : Counter {
            Older() : Counter("older") { }
        };
        struct Newer : Counter {
            Newer() : Counter("newer") { }
        };
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        Counter::destroyed.clear();
        registry.registerInstance<Counter>(std::make_shared<Counter>("instance"));
        // Registered newest first, created oldest first: creation order decides.
        registry.registerLazySingleton<Newer>([] {
            service<Older>(); // a service that uses an older one
            return std::make_shared<Newer>();
        });
        registry.registerLazySingleton<Older>([] { return std::make_shared<Older>(); });
        registry.registerLazySingleton<Other>([] { return std::make_shared<Other>(Other{"never created"}); });
        service<Newer>();
        registry.reset();
        QCOMPARE(Counter::destroyed, (QStringList{"newer", "older", "instance"}));
        QVERIFY(!registry.isRegistered<Counter>());
        QVERIFY(!registry.isRegistered<Other>());
    }

    void asBoolTable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected"); // -1 absent, 0 false, 1 true
        QTest::newRow("null") << QByteArray("null") << -1;
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("false") << QByteArray("false") << 0;
        QTest::newRow("YES in capitals") << QByteArray("\"YES\"") << 1;
        QTest::newRow("yes with leading blank") << QByteArray("\" yes\"") << -1;
        QTest::newRow("on") << QByteArray("\"on\"") << 1;
        QTest::newRow("off") << QByteArray("\"off\"") << 0;
        QTest::newRow("text 1") << QByteArray("\"1\"") << 1;
        QTest::newRow("text 0") << QByteArray("\"0\"") << 0;
        QTest::newRow("other text") << QByteArray("\"maybe\"") << -1;
        QTest::newRow("real 1.0") << QByteArray("1.0") << 1;
        QTest::newRow("integer 0") << QByteArray("0") << 0;
        QTest::newRow("number 2") << QByteArray("2") << -1;
        QTest::newRow("object") << QByteArray("{}") << -1;
    }
    void asBoolTable()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        const std::optional<bool> value = asBool(json::parse(json));
        QCOMPARE(value.has_value() ? int(*value) : -1, expected);
    }

    // Texts are read into the same tree as the JSON library's own parse: same types (a non-negative
    // integer is unsigned, a negative one signed, a real stays real), same key order, a repeated key in
    // its first place with its last value; and a text it refuses fails with the library's message.
    void parsedTreesAreTheLibrarysOwn_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nested records") << QByteArray(
            R"({"method":"create_task","data":{"id":"t-1","payload":{"order":{"orderItems":[)"
            R"({"primary":{"name":"Чай","quantity":1,"price":"80.00","cost":80.5,"modifiers":[]}},)"
            R"({"primary":{"name":"Кофе","quantity":"1.5"},"secondary":null,"modifiers":[{"cost":-2}]}]},)"
            R"("zeta":true,"alpha":false}}})");
        QTest::newRow("repeated keys")
            << QByteArray(R"({"a":1,"b":{"x":1,"x":[2]},"a":{"c":3},"d":4,"b":5})");
        QTest::newRow("many keys") << [] {
            QByteArray text = "{";
            for (int i = 40; i > 0; --i)
                text += QStringLiteral(R"("k%1":{"v":[%1,{"w":"%1"}]},)").arg(i).toLatin1();
            return text + R"("k1":"last"})";
        }();
        QTest::newRow("empty containers") << QByteArray(R"({"o":{},"a":[],"n":[[],[{}]]})");
        QTest::newRow("numbers") << QByteArray(
            R"([0,-0,1,-1,18446744073709551615,18446744073709551616,-9223372036854775808,)"
            R"(-9223372036854775809,1.0,1e2,-1.5E-3,0.1])");
        QTest::newRow("escapes") << QByteArray(
            "[\"a\\\"b\\\\c\\/\\b\\f\\n\\r\\t\",\"\\u0416\\ud83d\\ude00\"]");
        QTest::newRow("scalar alone") << QByteArray(" \"text\" ");
        QTest::newRow("null alone") << QByteArray("null");
        QTest::newRow("deep") << QByteArray(2000, '[') + QByteArray(2000, ']');
        QTest::newRow("not JSON") << QByteArray("[[[[");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
        QTest::newRow("missing value") << QByteArray(R"({"a":})");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xc3\x28\"]");
        QTest::newRow("lone surrogate") << QByteArray(R"(["\ud800"])");
        QTest::newRow("number too large") << QByteArray("[1e400]");
    }
    void parsedTreesAreTheLibrarysOwn()
    {
        QFETCH(QByteArray, text);
        std::optional<Json> expected;
        QString expectedError;
        try {
            expected = Json::parse(text.begin(), text.end());
        } catch (const Json::exception& error) {
            expectedError = QString::fromUtf8(error.what());
        }
        try {
            const Json parsed = json::parse(text);
            QVERIFY2(expected, "accepted a text the library refuses");
            QVERIFY2(sameTree(parsed, *expected), parsed.dump().c_str());
        } catch (const JsonParseError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), expectedError);
        }
    }

    void timerStartedTwiceRunsOnce()
    {
        // Two timers would both expire within the same period; the tick cancels the one the object
        // holds, so a second one would still tick. Only lateness can happen under load, never a false
        // extra tick.
        int ticks = 0;
        UtilsTimer timer(20ms, [&](UtilsTimer& self) {
            ++ticks;
            self.cancel();
        });
        timer.start();
        timer.start();
        QTRY_COMPARE(ticks, 1);
        QTest::qWait(100);
        QCOMPARE(ticks, 1);
        QVERIFY(!timer.isActive());

        timer.start(); // runs again after a cancel
        QTRY_COMPARE(ticks, 2);
    }

    void navigatorCompletesPushWithPopResult()
    {
        ToolsNavigator navigator;
        navigator.push({QStringLiteral("ScreenHome")});
        QVERIFY(!navigator.canPop());
        navigator.pop(); // the home route is never popped
        QCOMPARE(navigator.depth(), 1);

        QFuture<QVariant> alert
            = navigator.push({QStringLiteral("WidgetAlert"), {}, NavigatorRoute::Kind::Dialog});
        QFuture<QVariant> above
            = navigator.push({QStringLiteral("DialogConnect"), {}, NavigatorRoute::Kind::Dialog});
        QCOMPARE(navigator.topComponent(), QStringLiteral("DialogConnect"));
        const int alertId = navigator.data(navigator.index(1), ToolsNavigator::IdRole).toInt();
        navigator.popRoute(alertId, QStringLiteral("retry"));
        QCOMPARE(testsupport::awaitTask(
                     [](QFuture<QVariant> f) -> QCoro::Task<QVariant> { co_return co_await f; }(alert)),
            QVariant(QStringLiteral("retry")));
        navigator.clearBackStack();
        QCOMPARE(navigator.depth(), 1);
        QVERIFY(above.isFinished());
        QVERIFY(!above.result().isValid());
    }

    void progressIsShownOnceForOverlappingEntries()
    {
        ToolsNavigator navigator;
        ToolsProgressIndicator progress(&navigator, 100ms);
        const int early = progress.show();
        QVERIFY(!progress.isShown()); // no screen yet: nothing is shown
        progress.hide(early);
        QTRY_COMPARE(progress.entryCount(), 0);

        navigator.setHasContext(true);
        QSignalSpy shownChanges(&progress, &ToolsProgressIndicator::shownChanged);
        const int a = progress.show(false);
        const int b = progress.show(false);
        QVERIFY(progress.isShown());
        progress.hide(a);
        QTest::qWait(150);
        QVERIFY(progress.isShown());
        QElapsedTimer sinceSecondHide;
        sinceSecondHide.start();
        progress.hide(b);
        QTRY_VERIFY(!progress.isShown());
        QVERIFY(sinceSecondHide.elapsed() >= 100);
        QCOMPARE(shownChanges.count(), 2);
    }

    void dismissCancelsOnlyACancelableOldestEntry()
    {
        ToolsNavigator navigator;
        navigator.setHasContext(true);
        ToolsProgressIndicator progress(&navigator, 10ms);
        int cancelled = 0;
        const int fixed = progress.show(false, [&] { ++cancelled; });
        progress.dismissAttempt();
        QCOMPARE(cancelled, 0);
        progress.hide(fixed);
        QTRY_COMPARE(progress.entryCount(), 0);
        progress.show(true, [&] { ++cancelled; });
        progress.dismissAttempt();
        QCOMPARE(cancelled, 1);
        QTRY_VERIFY(!progress.isShown());
    }

    void flushbarReplacesAndExpires()
    {
        ToolsFlushbar bar(50ms);
        bar.showError(QStringLiteral("first"));
        bar.showMessage(QStringLiteral("second"));
        QCOMPARE(bar.text(), QStringLiteral("second"));
        QCOMPARE(bar.color(), ToolsFlushbar::messageColor);
        QTRY_VERIFY(!bar.isVisible());
    }

    void deploymentSettingsAreReadAndSecretsMasked()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/deployment.ini";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[auth]\nbase_url=https://id.example.test\npassword=\"Pa,ss;w\\\"rd!\"\n"
                   "[loki]\npush_interval_s=abc\n[crash]\ndsn=https://publickey123@crash.example.test/42\n"
                   "[log]\nstderr=true\n[settings]\ndefault_pin=2580\n");
        file.close();
        SecretMask::clear();
        const ConfigProduct config(path);
        const DeploymentSettings& s = config.deployment();
        QCOMPARE(s.authBaseUrl, QStringLiteral("https://id.example.test"));
        QCOMPARE(s.authPassword, QStringLiteral("Pa,ss;w\"rd!"));
        QCOMPARE(s.lokiPushIntervalS, 300);
        QCOMPARE(s.defaultPin, QStringLiteral("2580"));
        QVERIFY(s.logToStderr);
        QVERIFY(s.terminalsBaseUrl.isEmpty());
        QCOMPARE(SecretMask::apply("pw Pa,ss;w\"rd! key publickey123"),
            QStringLiteral("pw ******** key ********"));

        const ConfigProduct missing(dir.path() + "/absent.ini");
        QVERIFY(missing.deployment().authPassword.isEmpty());
        QCOMPARE(missing.componentKey(), QStringLiteral("guest-screen-app"));
    }
};

GS_TEST_MAIN(TestCoreTools)
#include "tst_core_tools.moc"
