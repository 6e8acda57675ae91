// The debug switches: stored in the settings store, effective at once, and read again after a restart
// (a new store on the same file).

#include "AsyncTest.h"
#include "CompactLogInterceptor.h"
#include "Logger.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsStorage.h"

#include <QSignalSpy>
#include <QTemporaryDir>

class TestDebugSwitches : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;

    // A fresh process as far as the switches go: a new store on the same settings file.
    std::shared_ptr<ServiceOrvaneDebug> restart()
    {
        ServiceRegistry::instance().reset();
        auto storage = std::make_shared<ToolsStorage>(_dir.filePath(QStringLiteral("settings.ini")));
        ServiceRegistry::instance().registerInstance<ToolsStorage>(storage);
        testsupport::awaitTask(storage->init());
        ServiceRegistry::instance().registerLazySingleton<ServiceOrvaneDesign>(
            [] { return std::make_shared<ServiceOrvaneDesign>(); });
        auto debug = std::make_shared<ServiceOrvaneDebug>();
        debug->init();
        return debug;
    }

private slots:
    void cleanup()
    {
        ServiceRegistry::instance().reset();
        QFile::remove(_dir.filePath(QStringLiteral("settings.ini")));
        CompactLogInterceptor::slowRequestsUrl.clear();
        CompactLogInterceptor::slowRequestsMs = 0;
    }

    // Slowing is on only with the switch, a fragment and a whole number of milliseconds above 0.
    void slowRequests_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("milliseconds");
        QTest::addColumn<QString>("expectedFragment");
        QTest::addColumn<int>("expectedMs");
        QTest::newRow("all set") << true << "payload"
                                 << "1500"
                                 << "payload" << 1500;
        QTest::newRow("switch off") << false << "payload"
                                    << "1500"
                                    << "" << 0;
        QTest::newRow("no fragment") << true << ""
                                     << "1500"
                                     << "" << 0;
        QTest::newRow("not a number") << true << "payload"
                                      << "1,5с"
                                      << "" << 0;
        QTest::newRow("zero") << true << "payload"
                              << "0"
                              << "" << 0;
        QTest::newRow("negative") << true << "payload"
                                  << "-5"
                                  << "" << 0;
        // Applied again at every start: a delay beyond the longest one would keep the display offline.
        QTest::newRow("longest") << true << "payload"
                                 << "60000"
                                 << "payload" << 60000;
        QTest::newRow("beyond the longest") << true << "payload"
                                            << "3600000"
                                            << "payload" << 60000;
        QTest::newRow("beyond an int") << true << "payload"
                                       << "99999999999"
                                       << "" << 0;
    }

    void slowRequests()
    {
        QFETCH(bool, on);
        QFETCH(QString, fragment);
        QFETCH(QString, milliseconds);
        QFETCH(QString, expectedFragment);
        QFETCH(int, expectedMs);
        auto debug = restart();
        debug->setSlowRequestsMs(milliseconds);
        debug->setSlowRequestsUrl(fragment);
        debug->setSlowRequests(on);
        QCOMPARE(CompactLogInterceptor::slowRequestsUrl, expectedFragment);
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, expectedMs);
        // The on-screen marker follows the delay in force.
        QCOMPARE(debug->slowRequestsDelayMs(), expectedMs);

        // Stored: after a restart the same values are in force again.
        CompactLogInterceptor::slowRequestsUrl.clear();
        CompactLogInterceptor::slowRequestsMs = 0;
        debug = restart();
        QCOMPARE(debug->getSlowRequestsUrl(), fragment);
        QCOMPARE(debug->getSlowRequestsMs(), milliseconds);
        QCOMPARE(CompactLogInterceptor::slowRequestsUrl, expectedFragment);
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, expectedMs);

        // Clearing the fragment stops the delay at once.
        debug->setSlowRequestsUrl({});
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 0);
    }

    // While forced off (the start sequence runs) no overlay icon, whatever is stored.
    void overlayForcedOffDuringStart()
    {
        auto debug = restart();
        QVERIFY(debug->debugForcedOff());
        QSignalSpy changes(debug.get(), &ServiceOrvaneDebug::changed);
        debug->setDebugEnabled(true);
        QVERIFY(!debug->isDebugEnabled());
        debug->setDebugForcedOff(false);
        QVERIFY(debug->isDebugEnabled());
        QVERIFY(changes.size() >= 2);
        debug = restart();
        QVERIFY(!debug->isDebugEnabled()); // forced off again in a new run
        debug->setDebugForcedOff(false);
        QVERIFY(debug->isDebugEnabled()); // the stored switch decides afterwards
    }

    // The file switch re-creates the logger with or without the file, and is stored.
    void fileLoggingSwitch()
    {
        auto debug = restart();
        LoggerRegistry::registerLogger(false);
        QVERIFY(!debug->isSavedLogsInFile());
        debug->switchSavedLogsInFile();
        QVERIFY(LoggerRegistry::isFileOutputRegistered());
        debug = restart();
        QVERIFY(debug->isSavedLogsInFile());
        debug->switchSavedLogsInFile();
        QVERIFY(!LoggerRegistry::isFileOutputRegistered());
        QVERIFY(!debug->isSavedLogsInFile());
    }
};

GS_TEST_MAIN(TestDebugSwitches)
#include "tst_debug_switches.moc"
