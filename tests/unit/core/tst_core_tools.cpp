/*
 * Small core tools are exercised one by one: the service registry, a timer, the navigator, the
 * progress indicator, the flushbar and the deployment settings. The registry, the secret mask and
 * the static tallies of Counter are shared by the whole process, so a test that depends on them
 * resets them first. Checks that depend on time wait through QTRY macros or qWait, which keep the
 * event loop running so that timers can fire.
 */
#include "AsyncTest.h"
#include "Config.h"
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
// Tallies constructions and notes each name on destruction. The tallies are static so that they
// outlive the objects they describe; a test must reset the one it reads, or it sees entries of
// earlier tests.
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
        // The first use builds the object and the next returns the same one, so the count stops at
        // 1.
        Counter& first = service<Counter>();
        QCOMPARE(&service<Counter>(), &first);
        QCOMPARE(Counter::constructed, 1);

        registry.registerFactory<Other>([] { return std::make_unique<Other>(Other{"made"}); });
        // Both temporaries live until the end of the full expression, so the second cannot reuse
        // the address of the first.
        QVERIFY(registry.create<Other>().get() != registry.create<Other>().get());
        // A type registered with a factory has no shared object, so get throws and only create
        // serves it.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.get<Other>());

        // The types after the made one are the factory's parameters, in the order in which create
        // passes its arguments.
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
        // Two distinct types get a registration each, while the shared base writes both names into
        // one list.
        struct Older : Counter {
            Older() : Counter("older") { }
        };
        struct Newer : Counter {
            Newer() : Counter("newer") { }
        };
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        Counter::destroyed.clear();
        // An instance counts as created when it is registered, which makes it the oldest here. The
        // registry must hold the sole reference, or reset would not run the destructor.
        registry.registerInstance<Counter>(std::make_shared<Counter>("instance"));
        // Registered newest first, created oldest first: creation order decides.
        registry.registerLazySingleton<Newer>([] {
            // Older is finished inside the factory of Newer, so the creation order is instance,
            // older, newer, and reset goes through it backwards. Newer can thus still use Older
            // while it is being destroyed.
            service<Older>(); // a service that uses an older one
            return std::make_shared<Newer>();
        });
        registry.registerLazySingleton<Older>([] { return std::make_shared<Older>(); });
        // Nothing asks for this one, yet reset must drop its registration as well.
        registry.registerLazySingleton<Other>([] { return std::make_shared<Other>(Other{"never created"}); });
        service<Newer>();
        registry.reset();
        QCOMPARE(Counter::destroyed, (QStringList{"newer", "older", "instance"}));
        QVERIFY(!registry.isRegistered<Counter>());
        QVERIFY(!registry.isRegistered<Other>());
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
        // Five periods of 20 ms, enough for a second timer to show itself by an extra tick.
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

        // The future of a push completes when that route leaves the stack, carrying the result
        // given to the pop.
        QFuture<QVariant> alert
            = navigator.push({QStringLiteral("WidgetAlert"), {}, NavigatorRoute::Kind::Dialog});
        QFuture<QVariant> above
            = navigator.push({QStringLiteral("DialogConnect"), {}, NavigatorRoute::Kind::Dialog});
        QCOMPARE(navigator.topComponent(), QStringLiteral("DialogConnect"));
        // Row 0 is the home route, row 1 the alert and row 2 the dialog above it. Popping by id
        // reaches the alert although it is not on top.
        const int alertId = navigator.data(navigator.index(1), ToolsNavigator::IdRole).toInt();
        navigator.popRoute(alertId, QStringLiteral("retry"));
        // The future is a parameter and not a capture: a coroutine copies its parameters into its
        // frame, while captures stay in the lambda object.
        QCOMPARE(testsupport::awaitTask(
                     [](QFuture<QVariant> f) -> QCoro::Task<QVariant> { co_return co_await f; }(alert)),
            QVariant(QStringLiteral("retry")));
        navigator.clearBackStack();
        QCOMPARE(navigator.depth(), 1);
        // Clearing the stack completes the open push with an invalid QVariant, so a caller waiting
        // for it goes on without a result.
        QVERIFY(above.isFinished());
        QVERIFY(!above.result().isValid());
    }

    void progressIsShownOnceForOverlappingEntries()
    {
        ToolsNavigator navigator;
        ToolsProgressIndicator progress(&navigator, 100ms);
        const int early = progress.show();
        // The entry is counted even though nothing shows, so it still has to be hidden by its id;
        // it goes after a delay, hence the QTRY.
        QVERIFY(!progress.isShown()); // no screen yet: nothing is shown
        progress.hide(early);
        QTRY_COMPARE(progress.entryCount(), 0);

        navigator.setHasContext(true);
        // Created after the early entry, so it counts only the changes of the overlapping pair.
        QSignalSpy shownChanges(&progress, &ToolsProgressIndicator::shownChanged);
        const int a = progress.show(false);
        const int b = progress.show(false);
        QVERIFY(progress.isShown());
        progress.hide(a);
        // Longer than the 100 ms delay, so the hide of a has run its course and b alone keeps the
        // indicator up.
        QTest::qWait(150);
        QVERIFY(progress.isShown());
        QElapsedTimer sinceSecondHide;
        sinceSecondHide.start();
        progress.hide(b);
        QTRY_VERIFY(!progress.isShown());
        QVERIFY(sinceSecondHide.elapsed() >= 100);
        // One change to shown and one to hidden, although there were two entries.
        QCOMPARE(shownChanges.count(), 2);
    }

    // The first argument of show says whether the user may dismiss the entry. The fixed entry is
    // waited out before the second is shown, so the cancelable one is then the oldest; dismissing
    // it runs its callback and hides the indicator without a call to hide.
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
        // The newer message takes over text and colour at once instead of queueing behind the
        // first.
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
        // The quoted password holds a comma, a semicolon and an escaped quote, characters that
        // could end or split an ini value. The push interval is not a number on purpose.
        file.write("[auth]\nbase_url=https://id.example.test\npassword=\"Pa,ss;w\\\"rd!\"\n"
                   "[loki]\npush_interval_s=abc\n[crash]\ndsn=https://publickey123@crash.example.test/42\n"
                   "[log]\nstderr=true\n[settings]\ndefault_pin=2580\n");
        // Closing flushes the buffered text; the settings open the file again by its path.
        file.close();
        // Cleared before the settings are read, because reading them is what fills the mask.
        SecretMask::clear();
        const ConfigProduct config(path);
        const DeploymentSettings& s = config.deployment();
        QCOMPARE(s.authBaseUrl, QStringLiteral("https://id.example.test"));
        QCOMPARE(s.authPassword, QStringLiteral("Pa,ss;w\"rd!"));
        // "abc" does not parse, so the default of 300 is used.
        QCOMPARE(s.lokiPushIntervalS, 300);
        QCOMPARE(s.defaultPin, QStringLiteral("2580"));
        QVERIFY(s.logToStderr);
        QVERIFY(s.terminalsBaseUrl.isEmpty());
        // Of the dsn, the key between // and @ is masked. The two secrets have 11 and 12
        // characters, yet both become eight stars, so the length does not show.
        QCOMPARE(SecretMask::apply("pw Pa,ss;w\"rd! key publickey123"),
            QStringLiteral("pw ******** key ********"));

        // An absent file is no error: secrets stay empty and the component key has its built-in
        // value.
        const ConfigProduct missing(dir.path() + "/absent.ini");
        QVERIFY(missing.deployment().authPassword.isEmpty());
        QCOMPARE(missing.componentKey(), QStringLiteral("guest-screen-app"));
    }
};

GS_TEST_MAIN(TestCoreTools)
#include "tst_core_tools.moc"
