/*
 * Checks how ServiceConnectionHealth counts what happens on the broker connection, context
 * updates, subscriptions and pings, and what it writes to the log about them. Before each test,
 * init() puts a captured log and a hand-moved clock in place, so expected summaries can be written
 * out in full, times included. The tests call the mark methods directly and then compare
 * windowSummary() or the captured lines. One test swaps the hand-moved clock for timings with a 50
 * ms period and waits in real time. Two further tests cover what the summaries rest on: the time
 * texts of linktimes and the local time read by LinkTimings.
 */
#include "LinkFixtures.h"
#include "LinkTimes.h"
#include "ServiceConnectionHealth.h"
#include "TestMain.h"

using namespace std::chrono_literals;

class TestConnectionHealth : public QObject {
    Q_OBJECT

    std::shared_ptr<testsupport::CapturedLog> _log;
    // Time stands still until a test calls advance(), so the moments in an expected summary are
    // sums of the steps taken before it.
    std::shared_ptr<testsupport::ManualClock> _clock;

private slots:
    // Qt Test runs this before each test function and each data row, so counters and log lines of
    // one row never reach the next.
    void init()
    {
        ServiceRegistry::instance().reset();
        _log = testsupport::captureLog();
        // Has to follow the reset above, which would otherwise drop the registration again.
        _clock = testsupport::registerLinkTimings();
    }

    void cleanup() { ServiceRegistry::instance().reset(); }

    // The link's time texts are written by hand; they read exactly as the general formatter writes them.
    void timeTextsAreTheGeneralFormattersOwn_data()
    {
        QTest::addColumn<QDateTime>("time");
        const QDate day(2026, 12, 15);
        QTest::newRow("local") << QDateTime(day, QTime(12, 0));
        // Hour, minute, second and millisecond all need leading zeros here: 09:05:07.042.
        QTest::newRow("UTC") << QDateTime(day, QTime(9, 5, 7, 42), Qt::UTC);
        // A fixed offset is not written out: the expected text is 2026-12-15 23:59:59.999, with
        // neither +03:00 nor Z after it.
        QTest::newRow("offset") << QDateTime(day, QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 3 * 3600);
        QTest::newRow("read from a message")
            << QDateTime::fromString("2026-12-15T11:23:55.123+03:00", Qt::ISODateWithMs);
        // The year 1000 is the first that fills four digits without padding; the next row, 999,
        // has to come out as 0999.
        QTest::newRow("first day") << QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("year with three digits") << QDateTime(QDate(999, 12, 31), QTime(23, 0), Qt::UTC);
        // An invalid time gives an empty text in Qt and has no UTC spec, so the expected text is
        // empty too. That differs from a missing time, which reads "null".
        QTest::newRow("invalid") << QDateTime();
    }
    void timeTextsAreTheGeneralFormattersOwn()
    {
        QFETCH(QDateTime, time);
        // The format string has no zone part, so the Z is added by hand, and just for Qt::UTC;
        // local times and fixed offsets get nothing.
        const QString zone = time.timeSpec() == Qt::UTC ? "Z" : "";
        QCOMPARE(linktimes::plainText(time), time.toString("yyyy-MM-dd HH:mm:ss.zzz") + zone);
        QCOMPARE(linktimes::isoText(time), time.toString("yyyy-MM-ddTHH:mm:ss.zzz") + zone);
        QCOMPARE(linktimes::plainText(std::nullopt), QString("null"));
    }

    // The product's clock reads the local time as Qt's own local time does, in any zone.
    void productClockReadsTheLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Moscow") << QByteArray("Europe/Moscow");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("half-hour offset") << QByteArray("Asia/Kolkata");
    }
    void productClockReadsTheLocalTime()
    {
        QFETCH(QByteArray, zone);
        // An unset TZ and an empty one mean different things to the C library, while qgetenv()
        // returns an empty array for both. The optional keeps them apart, so that the variable can
        // be removed again if it was not there.
        const std::optional<QByteArray> previous
            = qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
        qputenv("TZ", zone);
        // Makes the C library take up the new TZ at once.
        tzset();
        const QDateTime now = LinkTimings::currentLocalTime();
        // Qt's local time follows TZ when it is read: everything is compared before TZ goes back.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::LocalTime);
        // The two clocks are read one after the other, so they may differ slightly; under a second
        // is accepted.
        const qint64 apartMs = qAbs(now.msecsTo(QDateTime::currentDateTime()));
        const int offset = now.offsetFromUtc();
        const int localOffset = local.offsetFromUtc();
        // Comparing the texts also catches a clock that returns the right moment with the wrong
        // time spec: a time in Qt::UTC would carry a Z that the local text lacks.
        const QStringList texts{linktimes::plainText(now), linktimes::isoText(now)};
        const QStringList localTexts{linktimes::plainText(local), linktimes::isoText(local)};
        // Restored ahead of the checks because a failing QVERIFY or QCOMPARE returns from the
        // function at once, which would leave the foreign zone set for the tests that follow.
        previous ? qputenv("TZ", *previous) : qunsetenv("TZ");
        tzset();
        QVERIFY(apartMs < 1000);
        QCOMPARE(offset, localOffset);
        QCOMPARE(texts, localTexts);
    }

    // The clock starts at 12:00:00, so the steps give: disconnected 12:00:00, connected 12:00:01,
    // context and subscriptions 12:02:01, errors 12:12:01, summary at 12:30:00.
    void summaryLineCountsTheWindow()
    {
        ServiceConnectionHealth health;
        health.init();
        health.markRabbitDisconnected(); // the first start of listening stops first
        _clock->advance(1s);
        health.markRabbitConnected();
        for (int i = 0; i < 3; ++i)
            health.markRabbitMessageReceived();
        // The expected map lists the reason seen first and most often at the front. For the
        // sources below, "ручной" likewise comes ahead of "rabbit_reconnect", which alphabetical
        // order would turn round.
        health.markRabbitIgnored("несовпадение_terminal_или_component");
        health.markRabbitIgnored("несовпадение_terminal_или_component");
        health.markRabbitIgnored("старое_сообщение");
        _clock->advance(2min);
        // The creation time passed in, 12:01:00.250, does not show in the summary; the last update
        // is the moment of the mark, 12:02:01.
        health.markContextUpdated(QDateTime(QDate(2026, 12, 15), QTime(12, 1, 0, 250), Qt::UTC));
        health.markRabbitDecodeError("not JSON");
        health.markSubscribeSuccess("ручной");
        health.markSubscribeSuccess("rabbit_reconnect");
        health.markSubscribeSuccess("ручной");
        _clock->advance(10min);
        // The summary counts errors by source, here "таймер"; the error text itself does not
        // appear in it.
        health.markSubscribeError("status[2]", "таймер");
        health.markPingSuccess();
        health.markPingError(); // counted without a line
        // An error alone does not count as a disconnection: the summary still shows the connection
        // as up and one disconnection.
        health.markRabbitError("heartbeat");
        // Twelve minutes and one second have passed by now, so this brings the window to exactly
        // 30 minutes.
        _clock->advance(30min - 12min - 1s);

        QCOMPARE(health.windowSummary(),
            QString(
                "Сводка состояния подключения окноМинут[30] rabbitПодключенСейчас[true] rabbitПодключения[1] "
                "rabbitОтключения[1] rabbitОшибки[1] rabbitСообщения[3] обновленияКонтекста[1] "
                "ошибкиДекодированияRabbit[1] subscribeУспех[3] subscribeОшибки[1] pingУспех[1] "
                "pingОшибки[1] "
                "игнорыПоПричинам[несовпадение_terminal_или_component:2,старое_сообщение:1] "
                "subscribeУспехПоИсточнику[ручной:2,rabbit_reconnect:1] subscribeОшибкиПоИсточнику[таймер:1] "
                "последнееПодключениеRabbit[2026-12-15T12:00:01.000] "
                "последнееОтключениеRabbit[2026-12-15T12:00:00.000] "
                "последняяОшибкаRabbit[2026-12-15T12:12:01.000] "
                "последнееОбновлениеКонтекста[2026-12-15T12:02:01.000] "
                "последнийУспехSubscribe[2026-12-15T12:02:01.000] "
                "последняяОшибкаSubscribe[2026-12-15T12:12:01.000]"));

        // A new window: counters and maps start again, the last times stay.
        health.logWindowSummary();
        // Still 30 minutes: calling windowSummary() above did not start a new window, while
        // logWindowSummary() does so after writing its line.
        QVERIFY(_log->contains(
            "[I] [ServiceConnectionHealth.logWindowSummary] Сводка состояния подключения окноМинут[30]"));
        // The new window is measured from the logged summary, hence 5 minutes and not 35. The
        // connection state is carried over as true, although no connection was counted in this
        // window, and empty maps are written as a dash.
        _clock->advance(5min);
        QCOMPARE(health.windowSummary(),
            QString(
                "Сводка состояния подключения окноМинут[5] rabbitПодключенСейчас[true] rabbitПодключения[0] "
                "rabbitОтключения[0] rabbitОшибки[0] rabbitСообщения[0] обновленияКонтекста[0] "
                "ошибкиДекодированияRabbit[0] subscribeУспех[0] subscribeОшибки[0] pingУспех[0] "
                "pingОшибки[0] "
                "игнорыПоПричинам[-] subscribeУспехПоИсточнику[-] subscribeОшибкиПоИсточнику[-] "
                "последнееПодключениеRabbit[2026-12-15T12:00:01.000] "
                "последнееОтключениеRabbit[2026-12-15T12:00:00.000] "
                "последняяОшибкаRabbit[2026-12-15T12:12:01.000] "
                "последнееОбновлениеКонтекста[2026-12-15T12:02:01.000] "
                "последнийУспехSubscribe[2026-12-15T12:02:01.000] "
                "последняяОшибкаSubscribe[2026-12-15T12:12:01.000]"));
    }

    // Each row picks one call by number in the switch of the test below, since a data column
    // cannot hold the call itself in a simple way.
    void marksLogWhatWentWrong_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("line"); // empty: no line
        QTest::newRow("broker error")
            << 0
            << "[E] [ServiceConnectionHealth.markRabbitError] Мониторинг подключения: ошибка Rabbit [closed]";
        QTest::newRow("decode error") << 1
                                      << "[E] [ServiceConnectionHealth.markRabbitDecodeError] Мониторинг "
                                         "подключения: ошибка декодирования Rabbit [closed]";
        QTest::newRow("subscribe error") << 2
                                         << "[E] [ServiceConnectionHealth.markSubscribeError] Мониторинг "
                                            "подключения: ошибка subscribe источник[таймер] ошибка[closed]";
        QTest::newRow("ping error")
            << 3
            << "[E] [ServiceConnectionHealth.markPingError] Мониторинг подключения: ошибка ping [closed]";
        // A ping failure without a text is counted but leaves no line; the row above passes a text
        // and gets one.
        QTest::newRow("ping error without text") << 4 << "";
        QTest::newRow("context with creation time")
            << 5
            << "[I] [ServiceConnectionHealth.markContextUpdated] Мониторинг подключения: контекст обновлен "
               "createdAt[2026-12-15 11:59:58.500Z]";
        QTest::newRow("context without creation time") << 6 << "";
    }
    void marksLogWhatWentWrong()
    {
        QFETCH(int, mark);
        QFETCH(QString, line);
        // init() is left out on purpose of the row's count: the line it writes on starting
        // contains the phrase filtered for below and would be taken for a mark.
        ServiceConnectionHealth health;
        const QString error = "closed";
        switch (mark) {
        case 0:
            health.markRabbitError(error);
            break;
        case 1:
            health.markRabbitDecodeError(error);
            break;
        case 2:
            health.markSubscribeError(error, "таймер");
            break;
        case 3:
            health.markPingError(error);
            break;
        case 4:
            health.markPingError();
            break;
        case 5:
            health.markContextUpdated(QDateTime(QDate(2026, 12, 15), QTime(11, 59, 58, 500), Qt::UTC));
            break;
        default:
            health.markContextUpdated(std::nullopt);
            break;
        }
        const QStringList marks = _log->lines.filter("Мониторинг подключения");
        if (line.isEmpty()) {
            QVERIFY2(marks.isEmpty(), qPrintable(marks.join('\n')));
        } else {
            // This check must come before marks[0]: on a failure it returns, so the index is not
            // used on an empty list.
            QCOMPARE(marks.size(), 1);
            // The captured line begins with more than the expected text, such as its date and
            // time, so the end is compared.
            QVERIFY2(marks[0].endsWith(line), qPrintable(marks[0]));
        }
    }

    void summaryIsWrittenEveryPeriodAndOnDispose()
    {
        // Replaces the timings from init() before the service is started, because this test needs
        // a timer that fires in real time.
        ServiceRegistry::instance().registerInstance<LinkTimings>(
            std::make_shared<LinkTimings>(LinkTimings{.healthSummaryPeriod = 50ms}));
        ServiceConnectionHealth health;
        health.init();
        // The period is shown in whole minutes, so 50 ms reads as 0.
        QVERIFY(_log->contains("Мониторинг подключения запущен периодМинут[0]"));
        // Two summaries show that the timer repeats. The 5 seconds are an upper limit for a slow
        // machine; the wait ends as soon as the second line is there.
        QTRY_VERIFY_WITH_TIMEOUT(_log->lines.filter("Сводка состояния подключения").size() >= 2, 5000);
        health.onDispose();
        // Counted after onDispose(), so a summary written by that call is already included and
        // only later ones would change the number.
        const qsizetype written = _log->lines.filter("Сводка состояния подключения").size();
        // Four periods of 50 ms: a timer still running would have added lines by then.
        QTest::qWait(200);
        QCOMPARE(_log->lines.filter("Сводка состояния подключения").size(), written);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it
// for the meta-object code to see the definition.
GS_TEST_MAIN(TestConnectionHealth)
#include "tst_connection_health.moc"
