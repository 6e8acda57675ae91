/*
 * Drives alerts and a plain dialog through a navigator stack and checks what their callers get
 * back, what is logged and how the countdown behaves. A test opens an alert, which puts a route
 * above the home screen and yields a task, then acts on the alert's state or on the navigator, and
 * last awaits the task for the pop result. Countdown time is under the test's control: a factory
 * in the registry records the timer and its callback, and the test calls that callback to let a
 * second pass. The services sit in the shared registry, so init() must fill it before an alert
 * opens and cleanup() empties it.
 */
#include "AsyncTest.h"
#include "BrandingTestSupport.h"
#include "Events.h"
#include "LinkOperational.h"
#include "TestMain.h"
#include "ToolsNavigator.h"
#include "UtilsTimer.h"
#include "WidgetAlert.h"
#include "WidgetAlertState.h"
#include "WidgetGeneralDialog.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

// The countdown's clock: timers handed out by the registry never fire by themselves; tick() fires the
// newest one, as one second passing would, while it runs.
struct ManualClock {
    // Not owned: the factory returns the unique_ptr to whoever asked for the timer, so this
    // pointer is good only as long as that owner keeps it.
    UtilsTimer* timer = nullptr;
    UtilsTimer::Callback callback;
    std::chrono::milliseconds period{0};
    int created = 0;

    // The factory captures this, so the clock must stay at the same address for as long as the
    // registration lives.
    void install()
    {
        ServiceRegistry::instance()
            .registerFactoryParam<UtilsTimer, std::chrono::milliseconds, UtilsTimer::Callback>(
                [this](std::chrono::milliseconds requested, UtilsTimer::Callback onTick) {
                    // Started with a period no test waits for, so isActive() tells whether it was cancelled.
                    auto made = std::make_unique<UtilsTimer>(std::chrono::hours(24), onTick);
                    made->start();
                    timer = made.get();
                    // The timer above was built from a copy of onTick, so moving it here leaves
                    // the timer's own callback intact.
                    callback = std::move(onTick);
                    // Kept apart because the timer really runs with 24 hours; this is the only
                    // trace of the interval the countdown asked for.
                    period = requested;
                    ++created;
                    return made;
                });
    }
};

// Starts as not working. A test keeps its own shared pointer and flips the flag after registering
// the link.
struct FakeLink : LinkOperational {
    bool operational = false;
    bool isOperational() const override { return operational; }
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so no row
// sees the stack, log or clock of another.
class TestDialogHost : public QObject {
    Q_OBJECT

    std::shared_ptr<brandingtest::CapturedLog> _log;
    // The same instance is registered as the service, so the tests inspect the stack that the
    // alerts are pushed on.
    std::shared_ptr<ToolsNavigator> _navigator;
    ManualClock _clock;

    // The alert on top of the stack: its route id and its live state.
    int topRouteId() const { return _navigator->topRouteId(); }
    // Null when the top route carries no alert state. The QPointer also turns null when the state
    // is destroyed, which tick() relies on.
    QPointer<WidgetAlertState> topState() const
    {
        // The last row is the top of the stack; the home screen is row 0 and a single open alert
        // row 1.
        const QVariantMap properties
            = _navigator->data(_navigator->index(_navigator->rowCount() - 1), ToolsNavigator::PropertiesRole)
                  .toMap();
        return qobject_cast<WidgetAlertState*>(properties.value("alert").value<QObject*>());
    }
    QVariantMap topProperties() const
    {
        return _navigator->data(_navigator->index(_navigator->rowCount() - 1), ToolsNavigator::PropertiesRole)
            .toMap();
    }

    // One second passes for the open alert's countdown (only while its state and timer live).
    void tick(const QPointer<WidgetAlertState>& state)
    {
        // The order matters: the state is tested first, so that the unowned timer pointer is not
        // read once the state is gone.
        if (state && _clock.timer && _clock.timer->isActive())
            _clock.callback(*_clock.timer);
    }

    // Starts showing the alert; the task completes with the pop result.
    QCoro::Task<QVariant> open(const WidgetAlert& alert, bool isCancelable = true)
    {
        // Callers pass a temporary alert that dies at the end of their statement, long before they
        // await the task, so show() must have taken what it needs when it returns. They also
        // expect the route to be on the stack by then.
        return alert.show(isCancelable);
    }

private slots:
    void init()
    {
        brandingtest::registerBranding();
        _log = brandingtest::captureLog();
        _navigator = std::make_shared<ToolsNavigator>();
        ServiceRegistry::instance().registerInstance<ToolsNavigator>(_navigator);
        // Gives the base depth of 1 that the tests count from: one open alert makes 2, and a
        // closed one brings it back to 1.
        _navigator->push({QStringLiteral("ScreenHome")});
        // Without a context an alert does not open at all, see
        // withoutAScreenNothingOpensAndTheResultIsEmpty().
        _navigator->setHasContext(true);
        // Assigned in place, so the timer pointer and the created count of the previous test go
        // while the address captured by install() stays the same.
        _clock = {};
        _clock.install();
    }
    // Also drops the timer factory, which points into this object.
    void cleanup() { ServiceRegistry::instance().reset(); }

    // Each way out of an alert gives the result the callers rely on; only the main button runs the action.
    void eachWayOutGivesItsResult_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("actionRuns");
        // The text "true", not the bool: the close icon row below gives the bool true, and only
        // the text counts as a confirmation.
        QTest::newRow("main button") << "main" << QVariant(QStringLiteral("true")) << 1;
        QTest::newRow("secondary button") << "secondary" << QVariant() << 0;
        QTest::newRow("close icon or tap beside") << "cancel" << QVariant(true) << 0;
        QTest::newRow("back") << "back" << QVariant() << 0;
        QTest::newRow("cleared back stack") << "clear" << QVariant() << 0;
    }
    void eachWayOutGivesItsResult()
    {
        QFETCH(QString, way);
        QFETCH(QVariant, expected);
        QFETCH(int, actionRuns);
        int runs = 0;
        auto shown = open(WidgetAlert(QStringLiteral("Отключить?"),
            {.onButtonTap = [&] { ++runs; },
                .onButtonTapResult = QStringLiteral("true"),
                .secondaryButtonText = QStringLiteral("Отмена")}));
        QCOMPARE(_navigator->depth(), 2);
        QCOMPARE(_navigator->data(_navigator->index(1), ToolsNavigator::NameRole).toString(), "alert");
        QVERIFY(_navigator->data(_navigator->index(1), ToolsNavigator::CancelableRole).toBool());
        const QPointer<WidgetAlertState> state = topState();
        QVERIFY(state);
        if (way == "main")
            state->onButtonTap();
        else if (way == "secondary")
            state->onSecondaryButtonClicked();
        else if (way == "cancel") // what the frame does for the close icon and the tap beside the panel
            _navigator->popRoute(topRouteId(), true);
        else if (way == "back")
            _navigator->popRoute(topRouteId());
        else
            _navigator->clearBackStack();
        // In the "main" row this is a second tap, so runs must stay at 1; in the others it must
        // stay at 0. The state is used without a null check, so it has to outlive its route up to
        // here.
        state->onButtonTap(); // a late tap on a closed alert changes nothing
        const QVariant result = testsupport::awaitTask(std::move(shown));
        QCOMPARE(result, expected);
        // The type is pinned as well, since callers tell the text "true" from the bool true.
        QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(runs, actionRuns);
        QCOMPARE(_navigator->depth(), 1);
        QCOMPARE(WidgetAlert::isConfirmed(result), way == "main");
    }

    // The bool true is the result of the close icon or a tap beside the panel, so accepting it
    // here would turn a dismissal into a confirmation.
    void confirmationIsTheTextTrueOnly()
    {
        QVERIFY(WidgetAlert::isConfirmed(QStringLiteral("true")));
        QVERIFY(!WidgetAlert::isConfirmed(true));
        QVERIFY(!WidgetAlert::isConfirmed(QVariant()));
        QVERIFY(!WidgetAlert::isConfirmed(QStringLiteral("false")));
    }

    // The task must still complete, with an invalid QVariant, so that a caller awaiting it does
    // not hang; the stack keeps only the home screen.
    void withoutAScreenNothingOpensAndTheResultIsEmpty()
    {
        _navigator->setHasContext(false);
        const QVariant result
            = testsupport::awaitTask(open(WidgetAlert(QStringLiteral("Ошибка"), {.isError = true})));
        QVERIFY(!result.isValid());
        QCOMPARE(_navigator->depth(), 1);
    }

    void generalDialogAwaitsItsRoute()
    {
        // The component and the route name are separate values: "DialogStatus" is what gets shown,
        // "status" is the name read back through NameRole.
        auto result = WidgetGeneralDialog::show(
            QStringLiteral("DialogStatus"), {{"x", 1}}, QStringLiteral("status"), false);
        QCOMPARE(_navigator->topComponent(), QStringLiteral("DialogStatus"));
        QCOMPARE(_navigator->data(_navigator->index(1), ToolsNavigator::NameRole).toString(), "status");
        QVERIFY(!_navigator->data(_navigator->index(1), ToolsNavigator::CancelableRole).toBool());
        QVERIFY(_navigator->data(_navigator->index(1), ToolsNavigator::IsDialogRole).toBool());
        // The value given to pop() is what completes the waiting task.
        _navigator->pop(QStringLiteral("done"));
        QCOMPARE(testsupport::awaitTask(std::move(result)), QVariant(QStringLiteral("done")));
    }

    // Every alert, confirmations included, leaves its error line; an empty title and no message read "null".
    void everyAlertWritesItsErrorLine()
    {
        // The constructor alone writes the line; neither of these alerts is ever shown.
        WidgetAlert(QStringLiteral("Подтвердите"), {.message = QStringLiteral("Точно?")});
        WidgetAlert(QString(), {.debugMessage = QStringLiteral("trace")});
        QVERIFY(_log->contains("[E] "));
        QVERIFY(_log->contains(
            "WidgetAlert: Создано окно ошибки. title[Подтвердите] message[Точно?] debugMessage[]"));
        // Only the title and the message turn into "null" when empty; the first alert's missing
        // debugMessage is logged as empty brackets.
        QVERIFY(_log->contains(
            "WidgetAlert: Создано окно ошибки. title[null] message[null] debugMessage[trace]"));
    }

    void retryAlertIsTheErrorAlertWithTenSeconds()
    {
        int runs = 0;
        const WidgetAlert alert = WidgetAlert::errorRetry(QStringLiteral("timeout"), [&] { ++runs; });
        QCOMPARE(alert.title(), QStringLiteral("Что-то пошло не так"));
        QCOMPARE(alert.options().buttonText, QStringLiteral("Повторить"));
        QVERIFY(alert.options().isError);
        QCOMPARE(alert.options().debugMessage, QStringLiteral("timeout"));
        QCOMPARE(alert.options().autoTapButtonAfter, std::optional(std::chrono::milliseconds(10s)));
        // With no result set, a tap on retry closes the alert with an invalid QVariant, so the
        // caller learns of the retry through the callback and not through the result.
        QVERIFY(!alert.options().onButtonTapResult);
        alert.options().onButtonTap();
        QCOMPARE(runs, 1);
    }

    // The alert sets only a title and isError, so the button and error texts checked here are the
    // defaults, and the flags for the message and second button must be false.
    void viewGetsTheTextsAndDefaults()
    {
        auto result = open(WidgetAlert(QStringLiteral("Нет связи"), {.isError = true}), false);
        const QVariantMap properties = topProperties();
        QCOMPARE(properties.value("title").toString(), QStringLiteral("Нет связи"));
        QCOMPARE(properties.value("buttonText").toString(), QStringLiteral("Понятно"));
        QCOMPARE(properties.value("errorText").toString(), QStringLiteral("Ошибка"));
        QVERIFY(properties.value("isError").toBool());
        QVERIFY(!properties.value("hasMessage").toBool());
        QVERIFY(!properties.value("hasSecondaryButton").toBool());
        QVERIFY(!_navigator->data(_navigator->index(1), ToolsNavigator::CancelableRole).toBool());
        QCOMPARE(topState()->countdownText(), QString()); // no countdown asked
        // Not even an idle timer may be requested from the registry when autoTapButtonAfter is
        // unset.
        QCOMPARE(_clock.created, 0);
        topState()->onButtonTap();
        QVERIFY(!testsupport::awaitTask(std::move(result)).isValid());
    }

    // 10 seconds show 0:10 … 0:01; the tenth tick taps the main button, once.
    void countdownTapsTheMainButtonOnTheLastTick()
    {
        int runs = 0;
        auto result = open(WidgetAlert(QStringLiteral("Ошибка"),
                               {.onButtonTap = [&] { ++runs; },
                                   .onButtonTapResult = QStringLiteral("retry"),
                                   .autoTapButtonAfter = 10s}),
            false);
        const QPointer<WidgetAlertState> state = topState();
        QCOMPARE(_clock.period, std::chrono::milliseconds(1s));
        // The badge before the first tick counts too: one here plus nine from the loop make the
        // ten from 0:10 to 0:01.
        QStringList badges{state->countdownText()};
        for (int second = 1; second < 10; ++second) {
            tick(state);
            badges << state->countdownText();
        }
        QCOMPARE(badges.first(), QStringLiteral("0:10"));
        QCOMPARE(badges.last(), QStringLiteral("0:01"));
        QCOMPARE(badges.size(), 10);
        QCOMPARE(runs, 0);
        tick(state);
        QCOMPARE(runs, 1);
        QCOMPARE(state->countdownText(), QString());
        QVERIFY(!_clock.timer->isActive());
        // The timer is inactive by now, so tick() does not reach the callback; the run count holds
        // because the countdown cancelled its timer.
        tick(state);
        QCOMPARE(runs, 1);
        QCOMPARE(testsupport::awaitTask(std::move(result)), QVariant(QStringLiteral("retry")));
    }

    // Whole seconds are shown with the rest cut off: 1900 ms gives 1 and "0:01", 400 ms gives 0
    // and "0:00". Even a count of 0 waits for the first tick instead of tapping while the alert
    // opens.
    void shortCountdownsTapOnTheFirstTick_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("badge");
        QTest::newRow("one second") << 1000 << "0:01";
        QTest::newRow("below one second") << 400 << "0:00";
        QTest::newRow("fractions dropped") << 1900 << "0:01";
    }
    void shortCountdownsTapOnTheFirstTick()
    {
        QFETCH(int, milliseconds);
        QFETCH(QString, badge);
        int runs = 0;
        auto result = open(WidgetAlert(QStringLiteral("Ошибка"),
            {.onButtonTap = [&] { ++runs; }, .autoTapButtonAfter = std::chrono::milliseconds(milliseconds)}));
        const QPointer<WidgetAlertState> state = topState();
        QCOMPARE(state->countdownText(), badge);
        tick(state);
        QCOMPARE(runs, 1);
        QVERIFY(!testsupport::awaitTask(std::move(result)).isValid());
    }

    // Closed by hand before the end, the countdown never taps.
    void closingByHandCancelsTheCountdown_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("secondary button") << "secondary";
        QTest::newRow("back") << "back";
        QTest::newRow("close icon") << "cancel";
        QTest::newRow("cleared back stack") << "clear";
    }
    void closingByHandCancelsTheCountdown()
    {
        QFETCH(QString, way);
        int runs = 0;
        auto result = open(WidgetAlert(QStringLiteral("Ошибка"),
            {.onButtonTap = [&] { ++runs; },
                .secondaryButtonText = QStringLiteral("Отмена"),
                .autoTapButtonAfter = 3s}));
        const QPointer<WidgetAlertState> state = topState();
        // One of three ticks is spent before closing, so the countdown is known to be running and
        // has two ticks left.
        tick(state);
        QCOMPARE(state->countdownText(), QStringLiteral("0:02"));
        if (way == "secondary")
            state->onSecondaryButtonClicked();
        else if (way == "back")
            _navigator->popRoute(topRouteId());
        else if (way == "cancel")
            _navigator->popRoute(topRouteId(), true);
        else
            _navigator->clearBackStack();
        QVERIFY(!_clock.timer->isActive());
        QCOMPARE(state->countdownText(), QString());
        // Called directly, because tick() would skip a cancelled timer. These two calls are the
        // ones that were left of the 3 seconds, so a countdown still counting would tap on the
        // second.
        _clock.callback(*_clock.timer); // even a tick already on its way finds the alert closed
        _clock.callback(*_clock.timer);
        QCOMPARE(runs, 0);
        testsupport::awaitTask(std::move(result));
        // Checked again because awaiting the task can let pending work run.
        QCOMPARE(runs, 0);
    }

    // Minutes are not padded and seconds take two digits: 75 is 1 minute and 15 seconds, "1:15",
    // while 600 gives "10:00".
    void countdownText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("75") << 75 << "1:15";
        QTest::newRow("9") << 9 << "0:09";
        QTest::newRow("10") << 10 << "0:10";
        QTest::newRow("600") << 600 << "10:00";
        QTest::newRow("0") << 0 << "0:00";
    }
    void countdownText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(WidgetAlertState::formatAutoTapCountdown(seconds), text);
    }

    // A countdown alert closes silently, without its action, once a context arrives over a working link.
    void countdownAlertClosesSilentlyOnceTheLinkWorks()
    {
        auto link = std::make_shared<FakeLink>();
        ServiceRegistry::instance().registerInstance<LinkOperational>(link);
        int runs = 0;
        // Opened first, so it lies under the retry alert, and it has no countdown. Home, this one
        // and the retry alert make the depth of 3.
        auto plain = open(WidgetAlert(QStringLiteral("Подтвердите"), {.onButtonTap = [&] { ++runs; }}));
        auto retry = open(WidgetAlert::errorRetry(QStringLiteral("timeout"), [&] { ++runs; }), false);
        QCOMPARE(_navigator->depth(), 3);
        const QPointer<WidgetAlertState> state = topState();

        service<ToolsEventBus>().post(EventAppContextChanged{});
        QCOMPARE(_navigator->depth(), 3); // a context alone is not enough

        link->operational = true;
        // Changing the flag on the fake link posts nothing, so the event has to be sent again for
        // the alert to look at the link.
        service<ToolsEventBus>().post(EventAppContextChanged{});
        QCOMPARE(_navigator->depth(), 2); // only the countdown alert goes
        QVERIFY(!_clock.timer->isActive());
        tick(state);
        // An invalid result together with runs at 0 shows that the alert was closed and not
        // tapped.
        QVERIFY(!testsupport::awaitTask(std::move(retry)).isValid());
        QCOMPARE(runs, 0);

        // The plain alert is still open, so its task can only complete once its route is removed.
        _navigator->clearBackStack();
        testsupport::awaitTask(std::move(plain));
        QCOMPARE(runs, 0);
    }

    // No LinkOperational is registered here, so handling the event must cope with its absence and
    // treat it as a link that does not work.
    void withoutTheLinkServiceTheAlertStays()
    {
        auto retry = open(WidgetAlert::errorRetry(QStringLiteral("timeout"), [] {}), false);
        service<ToolsEventBus>().post(EventAppContextChanged{});
        QCOMPARE(_navigator->depth(), 2);
        // Ends the open alert so that its task completes before cleanup() takes the services away.
        _navigator->clearBackStack();
        testsupport::awaitTask(std::move(retry));
    }
};

GS_GUI_TEST_MAIN(TestDialogHost)
#include "tst_dialog_host.moc"
