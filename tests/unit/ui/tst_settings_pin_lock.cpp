// Guessing the settings PIN: five wrong PINs in a row are free, then every try waits, 30 s doubling up
// to 15 minutes; the count and the wait survive a restart; the right PIN clears them. The clock is the
// test's own.

#include "BackendFixtures.h"
#include "Config.h"
#include "SettingsPinLock.h"
#include "TestMain.h"

#include <QSettings>

using namespace std::chrono_literals;

class TestSettingsPinLock : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<testsupport::CapturedLog> _log;
    QDateTime _now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);

    // A lock as a fresh start of the display makes it: over the same settings store.
    std::unique_ptr<SettingsPinLock> restart()
    {
        return std::make_unique<SettingsPinLock>([this] { return _now; });
    }

    void advance(std::chrono::seconds by) { _now = _now.addSecs(by.count()); }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        _log = testsupport::captureLog();
        testsupport::registerStorage(_dir->path());
    }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void waitAfterMisses_data()
    {
        QTest::addColumn<int>("misses");
        QTest::addColumn<int>("waitSeconds");
        QTest::newRow("four") << 4 << 0;
        QTest::newRow("five") << 5 << 30;
        QTest::newRow("six") << 6 << 60;
        QTest::newRow("seven") << 7 << 120;
        QTest::newRow("nine") << 9 << 480;
        QTest::newRow("ten: capped") << 10 << 900;
        QTest::newRow("forty") << 40 << 900;
    }
    void waitAfterMisses()
    {
        QFETCH(int, misses);
        QFETCH(int, waitSeconds);
        QCOMPARE(SettingsPinLock::waitAfter(misses).count(), waitSeconds);
    }

    void missesWaitAndSurviveARestart()
    {
        auto lock = restart();
        for (int miss = 1; miss <= 4; ++miss) {
            lock->recordFailure();
            QCOMPARE(lock->remaining(), 0ms);
        }
        lock->recordFailure();
        QCOMPARE(lock->remaining(), 30s);

        advance(29s);
        lock = restart(); // the wait is kept across a restart
        QCOMPARE(lock->failedTries(), 5);
        QCOMPARE(lock->remaining(), 1s);
        advance(1s);
        QCOMPARE(lock->remaining(), 0ms);

        lock->recordFailure(); // the sixth in a row doubles it
        QCOMPARE(lock->remaining(), 60s);
        lock = restart();
        QCOMPARE(lock->remaining(), 60s);
        advance(60s);
        lock->recordFailure();
        QCOMPARE(lock->remaining(), 120s);

        // The right PIN clears the count and the wait, also for the next start.
        advance(120s);
        lock->recordSuccess();
        lock = restart();
        QCOMPARE(lock->failedTries(), 0);
        QCOMPARE(lock->remaining(), 0ms);
        lock->recordFailure();
        QCOMPARE(lock->remaining(), 0ms);

        // Each miss is one line, with the count and the wait, never a PIN.
        QCOMPARE(_log->lines.filter(QStringLiteral("Неверный пинкод настроек")).size(), 8);
        QVERIFY(_log->contains(QStringLiteral("Неверный пинкод настроек подряд[6] ожиданиеСек[60]")));
    }

    // A clock set back after a miss cannot stretch the wait beyond the longest one.
    void clockSetBackKeepsTheWaitBounded()
    {
        auto lock = restart();
        for (int miss = 0; miss < 10; ++miss)
            lock->recordFailure();
        QCOMPARE(lock->remaining(), 900s);
        _now = _now.addDays(-30);
        lock = restart();
        QCOMPARE(lock->remaining(), 900s);
    }

    // A deployment PIN that is not four digits is never the PIN: reported when read.
    void deploymentDefaultPin_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("usable");
        QTest::newRow("four digits") << "0427" << true;
        QTest::newRow("none") << "" << false;
        QTest::newRow("three digits") << "042" << false;
        QTest::newRow("five digits") << "04271" << false;
        QTest::newRow("letters") << "12ab" << false;
        QTest::newRow("other digits") << "١٢٣٤" << false;
    }
    void deploymentDefaultPin()
    {
        QFETCH(QString, value);
        QFETCH(bool, usable);
        const QString path = _dir->filePath(QStringLiteral("deployment.ini"));
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("settings/default_pin"), value);
        }
        const DeploymentSettings settings = DeploymentSettings::load(path);
        QCOMPARE(settings.hasUsableDefaultPin(), usable);
        QCOMPARE(_log->contains(QStringLiteral("settings/default_pin is not four digits")), !usable);
        if (!value.isEmpty())
            QVERIFY(!_log->saysAnywhere(QStringLiteral(" ") + value));
    }
};

GS_TEST_MAIN(TestSettingsPinLock)
#include "tst_settings_pin_lock.moc"
