/*
 * Checks how the application starts and how uncaught errors end up in the log, all in one test
 * process. A start coroutine picked by the data row goes to runApplication, and the exit status,
 * the captured stderr and the log are compared afterwards. Other tests read App::initSteps() for
 * its order, run a single step from it, or give runStartSteps small steps of their own. Logger,
 * engine and service registry are process-wide, so init() and cleanup() set them up and tear them
 * down around each test.
 */
#include "App.h"
#include "ApplicationRunner.h"
#include "AsyncTest.h"
#include "Config.h"
#include "GuardedApplication.h"
#include "LogProbe.h"
#include "Logger.h"
#include "ServiceRegistry.h"
#include "StderrCapture.h"
#include "TestMain.h"
#include "UnhandledErrors.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using namespace std::chrono_literals;

namespace {
using testsupport::loggedLines;

// An object whose event handler fails.
class FailingReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        // Only the User event fails; other events reach QObject as usual.
        if (e->type() == QEvent::User)
            throw std::runtime_error("failed in an event handler");
        return QObject::event(e);
    }
};

enum class StartKind { FailsAtOnce, FailsAfterAWait, RootViewCannotLoad, Succeeds };
} // namespace
// Lets the enum serve as a test data column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StartKind)

class TestAppStart : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    // Being a coroutine, it never throws out of the call itself: an exception is kept in the task
    // and rethrown to whoever awaits it. QCoro tasks run eagerly, so FailsAtOnce has already
    // failed when the task is returned, while FailsAfterAWait fails later, from the event loop.
    QCoro::Task<> start(StartKind kind)
    {
        switch (kind) {
        case StartKind::FailsAtOnce:
            throw std::runtime_error("settings store cannot be opened");
        case StartKind::FailsAfterAWait:
            co_await QCoro::sleepFor(10ms);
            throw std::runtime_error("build configuration rejected");
        // The services are initialised first, then a root view importing a module that does not
        // exist is loaded. The file is closed before loading so that its text is on disk.
        case StartKind::RootViewCannotLoad: {
            const auto config = std::make_shared<ConfigProduct>(DeploymentSettings{});
            co_await App::init(config);
            QFile view(_dir.path() + "/Main.qml");
            view.open(QIODevice::WriteOnly);
            view.write("import Missing.Module 1.0\nimport QtQuick.Window\nWindow {}\n");
            view.close();
            App::instanceApp(
                NavigatorRoute(QStringLiteral("ScreenHome")), QUrl::fromLocalFile(view.fileName()));
            co_return;
        }
        case StartKind::Succeeds:
            co_await QCoro::sleepFor(10ms);
            // Queued, so the coroutine completes before the loop is told to stop with status 0.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            co_return;
        }
    }

private slots:
    void init() { LoggerRegistry::registerLogger(false); }
    void cleanup()
    {
        // The engine goes before the services, so QML objects being destroyed can still reach
        // them. Where a start made no engine, deleting null does nothing.
        delete App::engine();
        ServiceRegistry::instance().reset();
    }

    void initStepsKeepTheirOrder()
    {
        QStringList names;
        for (const StartStep& step : App::initSteps())
            names << step.name;
        // An exact comparison: adding, renaming or moving a step fails here until the list is
        // changed too. The steps are not run.
        QCOMPARE(names,
            (QStringList{"setupDI", "installUnhandledErrorHandlers", "ToolsDevice", "AppSupport.init",
                "updateLogger", "ServiceOrvaneDebug.init", "installExtraCaCertificates",
                "ToolsProgressIndicator.setBuilder", "Translate.init", "ServiceOrvaneBuildConfig.init",
                "ServiceAssets.init", "ToolsFigma.init", "ServiceAuth.init", "ServiceDevice.init",
                "ServicePayloads.init", "ServiceTerminals.init", "ServiceAppContext",
                "ImageCacheManager.removeFormerDirectory", "ServiceConnectionHealth.init",
                "ServiceOrvaneDebug.setDebugEnabled"}));
    }

    // The former picture cache's folder goes at start; the picture cache of today stays.
    void formerPictureCacheGoesAtStart()
    {
        const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        // The former folder gets a file one level down, so removing it has to be recursive.
        for (const char* folder : {"network-images/nested", "images"}) {
            QVERIFY(cache.mkpath(QString::fromLatin1(folder)));
            QFile file(cache.filePath(QString::fromLatin1(folder) + "/picture"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        for (const StartStep& step : App::initSteps()) {
            if (step.name == u"ImageCacheManager.removeFormerDirectory")
                testsupport::awaitTask(step.run());
        }
        // Polled, because the folder may still be there when the step's task ends.
        QTRY_VERIFY(!cache.exists(QStringLiteral("network-images")));
        QVERIFY(cache.exists(QStringLiteral("images/picture")));
        QVERIFY(QFile::remove(cache.filePath(QStringLiteral("images/picture"))));
    }

    void failingStepEndsTheSequence()
    {
        QStringList ran;
        // After the wait the coroutine reads name and fails through the lambda object, so the
        // StartStep must outlive its task.
        const auto step = [&ran](QString name, bool fails) {
            return StartStep{name, [&ran, name, fails]() -> QCoro::Task<> {
                                 co_await QCoro::sleepFor(1ms);
                                 ran << name;
                                 if (fails)
                                     throw std::runtime_error("step failed");
                             }};
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
            testsupport::awaitTask(
                runStartSteps({step("first", false), step("second", true), step("third", false)})));
        // "second" is listed because a step records its name before it throws; "third" was never
        // run.
        QCOMPARE(ran, (QStringList{"first", "second"}));
    }

    void failedStartEndsTheProcessWithStatusOne_data()
    {
        QTest::addColumn<StartKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fails before the loop ran")
            << StartKind::FailsAtOnce << 1 << "settings store cannot be opened";
        QTest::newRow("fails after a wait")
            << StartKind::FailsAfterAWait << 1 << "build configuration rejected";
        QTest::newRow("root view cannot load")
            << StartKind::RootViewCannotLoad << 1 << "module \"Missing.Module\" is not installed";
        QTest::newRow("succeeds") << StartKind::Succeeds << 0 << QString();
    }
    void failedStartEndsTheProcessWithStatusOne()
    {
        QFETCH(StartKind, kind);
        QFETCH(int, status);
        QFETCH(QString, reason);
        testsupport::StderrCapture stderrCapture;
        QTimer watchdog; // a start that leaves the loop running would hang the test
        watchdog.setSingleShot(true);
        // 99 is neither of the expected statuses, so a hang shows up as a failed comparison of the
        // exit code.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(30s);
        const int code = runApplication(*QCoreApplication::instance(), [this, kind] { return start(kind); });
        const QString printed = QString::fromUtf8(stderrCapture.text());
        QCOMPARE(code, status);
        if (status == 0) {
            QVERIFY2(!printed.contains("start failed"), qPrintable(printed));
            return;
        }
        QVERIFY(!App::engine()); // no UI
        QVERIFY2(printed.contains("guest-screen: start failed: ") && printed.contains(reason),
            qPrintable(printed));
        // The same reason must reach the log as well as stderr; the filter ties the line to this
        // row.
        QVERIFY(!loggedLines("Unhandled error: ").filter(reason).isEmpty());
    }

    void unhandledErrorsAreLogged_data()
    {
        QTest::addColumn<bool>("fromEventHandler");
        QTest::newRow("event handler") << true;
        QTest::newRow("detached coroutine") << false;
    }
    void unhandledErrorsAreLogged()
    {
        QFETCH(bool, fromEventHandler);
        FailingReceiver receiver;
        if (fromEventHandler) {
            // The event queue takes ownership of the event and delivers it once the loop turns, in
            // the polling below.
            QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        } else {
            // The lambda is a temporary that is gone before the coroutine resumes, so it must not
            // capture anything.
            runDetached([]() -> QCoro::Task<> {
                co_await QCoro::sleepFor(1ms);
                throw std::runtime_error("failed in a detached coroutine");
            }());
        }
        const QString message
            = fromEventHandler ? "failed in an event handler" : "failed in a detached coroutine";
        QTRY_COMPARE(loggedLines(message).size(), 1);
        const QString line = loggedLines(message).first();
        QVERIFY2(line.contains("[E] [reportUnhandledError] Unhandled error: std::runtime_error: " + message),
            qPrintable(line));
        QVERIFY(line.contains("\n")); // followed by the stack trace
    }
};

GS_TEST_MAIN_WITH(GuardedApplication, TestAppStart)
#include "tst_app_start.moc"
