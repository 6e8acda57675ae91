// The staff dialogs driven through the offscreen UI as staff would use them, against the cloud
// simulator and the private test broker: pairing by code, the wrong code, a declined confirmation, the
// settings PIN, and unlinking.

#include "App.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "Config.h"
#include "ConnectRecords.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogStatus.h"
#include "LogProbe.h"
#include "ServiceAppContext.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SettingsPinLock.h"
#include "SimulatedDisplay.h"
#include "TestMain.h"
#include "ToolsNavigator.h"
#include "ToolsStorage.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using namespace std::chrono_literals;
using testsupport::centreOf;
using testsupport::dialogState;
using testsupport::inRoute;
using testsupport::newest;
using testsupport::shown;
using testsupport::tapAt;
using testsupport::textOf;
using testsupport::waitForRoute;
using testsupport::waitUntilClosed;

class TestStaffDialogs : public QObject {
    Q_OBJECT

    testsupport::SimulatorProcess _sim{{.tls = false, .extraArguments = {}, .broker = true}};
    std::shared_ptr<ConfigProduct> _config;

    void enterCode(const QString& code) { QVERIFY(testsupport::enterPairingCode(code)); }

    QJsonObject issueCode() { return testsupport::issuePairingCode(_sim); }

    QJsonArray connectRequests() { return _sim.requests("/api/v1/terminals/*/components/*/connect", "PUT"); }

    bool isPosSubscriber(const QString& displayId)
    {
        const QJsonArray subscribers
            = _sim.admin("GET", "/admin/pos").object().value("subscribers").toArray();
        return std::any_of(subscribers.begin(), subscribers.end(),
            [&](const QJsonValue& subscriber) { return subscriber["terminal_id"].toString() == displayId; });
    }

private slots:
    void initTestCase()
    {
        const QString failure = testsupport::startDisplayWithSimulator(_sim, _config);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Every test starts unpaired, with a fresh simulator and no dialog open.
    void init() { QVERIFY(testsupport::resetToUnpaired(_sim)); }

    // The whole pairing by code: the staff member types the code the POS issued and confirms the
    // restaurant; the display stores the pairing, connects, subscribes, holds the POS's context and
    // names terminal and restaurant in the status dialog.
    void pairingByCodeConnectsAndSubscribes()
    {
        const QJsonObject issued = issueCode();
        const QString code = issued.value("code").toString();
        const QJsonObject payload = issued.value("payload").toObject();
        const QJsonObject terminalInfo = payload.value("terminal_info").toObject();
        const QString restaurant = terminalInfo.value("restaurant").toObject().value("name").toString();
        const QString posTerminalId = payload.value("connection").toObject().value("terminal_id").toString();
        QVERIFY(!restaurant.isEmpty());

        auto closed = DialogConnect::show(false);
        QVERIFY(waitForRoute("connect"));
        QVERIFY(!inRoute("connect", "DialogConnect_button")->property("buttonEnabled").toBool());
        enterCode(code);
        QVERIFY(inRoute("connect", "DialogConnect_button")->property("buttonEnabled").toBool());
        tapAt(centreOf(inRoute("connect", "DialogConnect_button")));

        QVERIFY(waitForRoute("alert", 20000));
        QVERIFY2(textOf(inRoute("alert", "WidgetAlert_message")).contains(restaurant),
            qPrintable(textOf(inRoute("alert", "WidgetAlert_message"))));
        QVERIFY(!service<ServicePayloads>().data()); // nothing is stored before the confirmation
        tapAt(centreOf(inRoute("alert", "WidgetAlert_button")));

        QVERIFY(waitForRoute("status", 30000));
        QVERIFY(shown("route_connect").isEmpty());
        const QString status = textOf(inRoute("status", "WidgetAlert_message"));
        QVERIFY2(status.contains(terminalInfo.value("terminal").toObject().value("id").toString())
                && status.contains(restaurant),
            qPrintable(status));

        QCOMPARE(service<ServicePayloads>().data()->payload.connection.terminalId, posTerminalId);
        QVERIFY(service<ServiceTerminals>().connectData());
        QCOMPARE(connectRequests().size(), 1);

        // The POS knows the display as its subscriber and the display holds the POS's context.
        const QString displayId = service<ServiceTerminals>().terminalId();
        QTRY_VERIFY_WITH_TIMEOUT(isPosSubscriber(displayId), 10000);
        AppContext expected = AppContext::fromJsonText(_sim.admin("GET", "/admin/pos/context").body);
        if (!expected.terminalId)
            expected.terminalId = posTerminalId;
        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceAppContext>().context() == expected, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceTerminals>().isOperational(), 10000);
    }

    // A code the pairing service does not know shows the wrong-code text in the field, without an
    // alert, until the code is changed; nothing is stored.
    void unknownCodeShowsWrongCodeUntilTheTextChanges()
    {
        auto closed = DialogConnect::show(true);
        QVERIFY(waitForRoute("connect"));
        enterCode("404404");
        tapAt(centreOf(inRoute("connect", "DialogConnect_button")));

        QObject* state = dialogState("connect");
        QTRY_VERIFY_WITH_TIMEOUT(state->property("codeError").toBool(), 10000);
        QQuickItem* error = inRoute("connect", "WidgetAppField_error");
        QCOMPARE(textOf(error), QStringLiteral("Неверный код"));
        QTRY_COMPARE(error->opacity(), 1.0);
        QVERIFY(shown("route_alert").isEmpty());
        QVERIFY(!_sim.requests("/api/v1/payload/404404", "GET").isEmpty());

        // The button took the focus from the field: a tap gives it back.
        QVERIFY(waitForRoute("connect"));
        tapAt(centreOf(inRoute("connect", "DialogConnect_field")));
        QTest::keyClick(testsupport::rootWindow(), Qt::Key_End);
        QTest::keyClick(testsupport::rootWindow(), Qt::Key_5);
        QCOMPARE(state->property("code").toString(), QStringLiteral("4044045"));
        QVERIFY(!state->property("codeError").toBool());
        QTRY_COMPARE(error->opacity(), 0.0);
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(connectRequests().isEmpty());
    }

    // Declining the restaurant stores nothing and connects nowhere; the dialog stays with the code.
    void declinedConfirmationStoresNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("cancel button") << "WidgetAlert_secondary";
        QTest::newRow("tap beside the alert") << "beside";
    }
    void declinedConfirmationStoresNothing()
    {
        QFETCH(QString, way);
        const QString code = issueCode().value("code").toString();
        auto closed = DialogConnect::show(true);
        QVERIFY(waitForRoute("connect"));
        enterCode(code);
        tapAt(centreOf(inRoute("connect", "DialogConnect_button")));
        QVERIFY(waitForRoute("alert", 20000));

        tapAt(way == "beside" ? QPoint(12, 12) : centreOf(inRoute("alert", way)));
        QVERIFY(waitUntilClosed("alert"));
        QTest::qWait(300);
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!service<ToolsStorage>().getStringNullable(QLatin1String(ServicePayloads::keyPayload)));
        QVERIFY(connectRequests().isEmpty());
        QVERIFY(newest("route_connect"));
        QCOMPARE(dialogState("connect")->property("code").toString(), code);
    }

    // The PIN is the terminal's settings PIN, else the deployment's default. Typed digits go through the
    // formatter: a fifth digit and letters never reach the code.
    void settingsPin_data()
    {
        QTest::addColumn<QString>("terminalPin"); // empty: no terminal configuration
        QTest::addColumn<QString>("typed"); // "DEFAULT" stands for the deployment's PIN
        QTest::addColumn<bool>("accepted");
        QTest::newRow("deployment default") << ""
                                            << "DEFAULT" << true;
        QTest::newRow("a fifth digit is dropped") << ""
                                                  << "DEFAULT9" << true;
        QTest::newRow("wrong PIN") << "2468"
                                   << "1357" << false;
        QTest::newRow("three digits") << "2468"
                                      << "246" << false;
        QTest::newRow("terminal PIN") << "2468"
                                      << "2468" << true;
        QTest::newRow("letters are dropped") << "2468"
                                             << "2x4-68" << true;
    }
    void settingsPin()
    {
        QFETCH(QString, terminalPin);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const QString defaultPin = _sim.credentials().defaultPin;
        typed.replace("DEFAULT", defaultPin);
        if (!terminalPin.isEmpty()) {
            ConnectResponse response;
            response.config.data
                = TerminalConfigData{.sessionTimeoutMinutes = 240, .settingsPin = terminalPin};
            service<ServiceTerminals>().setData(response);
        }

        auto result = DialogSettingsPin::show();
        QVERIFY(waitForRoute("settings_pin"));
        QTRY_VERIFY(inRoute("settings_pin", "code_input")->hasActiveFocus());
        testsupport::typeText(typed);
        QObject* state = dialogState("settings_pin");
        QString digits = typed;
        digits.remove(QRegularExpression("\\D"));
        QCOMPARE(state->property("code").toString(), digits.left(4));
        tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_button")));

        if (accepted) {
            const QVariant value = testsupport::awaitTask(std::move(result), 5s);
            QCOMPARE(value.typeId(), QMetaType::QString);
            QCOMPARE(value.toString(), QStringLiteral("true"));
            return;
        }
        QTRY_COMPARE(state->property("errorText").toString(), QStringLiteral("Неверный код"));
        QCOMPARE(textOf(inRoute("settings_pin", "DialogSettingsPin_error")), QStringLiteral("Неверный код"));
        QCOMPARE(state->property("code").toString(), digits.left(4)); // the digits stay
        QVERIFY(!result.isReady());

        // A tap on the code area gives the input the focus again; deleting a digit clears the error,
        // empties the cell and moves the current underline back.
        tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_codeArea")));
        QTRY_VERIFY(inRoute("settings_pin", "code_input")->hasActiveFocus());
        QTest::keyClick(testsupport::rootWindow(), Qt::Key_Backspace);
        const int left = int(digits.left(4).size()) - 1;
        QCOMPARE(state->property("code").toString(), digits.left(left));
        QCOMPARE(state->property("errorText").toString(), QString());
        QStringList kinds;
        for (QQuickItem* line : testsupport::allIn(newest("route_settings_pin"), "DialogSettingsPin_line"))
            kinds << line->property("kind").toString();
        QStringList expected;
        for (int i = 0; i < 4; ++i)
            expected << (i < left ? "filled" : i == left ? "current" : "empty");
        QCOMPARE(kinds, expected);
        QCOMPARE(
            textOf(testsupport::allIn(newest("route_settings_pin"), "DialogSettingsPin_digit").value(left)),
            QString());
    }

    // The dialog draws a dot per digit, never the digit. Five wrong PINs in a row make every further try
    // wait, 30 s and then twice as long each time; the dialog says how long and checks nothing meanwhile
    // (not even the right PIN). The wait outlives the dialog and a restart of the lock; once it is over
    // the right PIN opens the dialog and clears the count. No line logs a typed PIN.
    void wrongPinsMakeTheDialogWait()
    {
        const QString pin = QStringLiteral("2468");
        ConnectResponse response;
        response.config.data = TerminalConfigData{.sessionTimeoutMinutes = 240, .settingsPin = pin};
        service<ServiceTerminals>().setData(response);
        auto now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
        const auto lockWithTestClock = [now] {
            ServiceRegistry::instance().registerInstance<SettingsPinLock>(
                std::make_shared<SettingsPinLock>([now] { return *now; }));
        };
        lockWithTestClock();
        const auto since = std::chrono::system_clock::now();

        auto result = DialogSettingsPin::show();
        QVERIFY(waitForRoute("settings_pin"));
        QObject* state = dialogState("settings_pin");
        const auto tryPin = [&](const QString& typed) {
            tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_codeArea")));
            QTRY_VERIFY(inRoute("settings_pin", "code_input")->hasActiveFocus());
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(testsupport::rootWindow(), Qt::Key_Backspace);
            testsupport::typeText(typed);
            tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_button")));
            QTest::qWait(300);
        };
        const auto error = [] { return textOf(inRoute("settings_pin", "DialogSettingsPin_error")); };

        tryPin(QStringLiteral("1357"));
        // Dots, not digits: no text item of the dialog holds a typed digit.
        int dots = 0;
        for (QQuickItem* dot : testsupport::allIn(newest("route_settings_pin"), "DialogSettingsPin_dot"))
            dots += dot->isVisible() ? 1 : 0;
        QCOMPARE(dots, 4);
        QList<QQuickItem*> items{newest("route_settings_pin")};
        for (qsizetype i = 0; i < items.size(); ++i) {
            items << items.at(i)->childItems();
            if (items.at(i)->inherits("QQuickText")
                && items.at(i)->objectName() != QLatin1String("code_input"))
                QVERIFY2(!items.at(i)->property("text").toString().contains(QStringLiteral("1357")),
                    qPrintable(items.at(i)->objectName()));
        }
        for (int miss = 2; miss <= 5; ++miss)
            tryPin(QStringLiteral("1357"));
        QCOMPARE(state->property("waitText").toString(), QStringLiteral("0:30"));
        QCOMPARE(error(), QStringLiteral("Повтор через 0:30"));

        // Waiting: even the right PIN is not checked.
        tryPin(pin);
        QVERIFY(!result.isReady());
        QCOMPARE(state->property("waitText").toString(), QStringLiteral("0:30"));

        // A new lock over the same settings (as after a restart) still waits.
        *now = now->addSecs(20);
        lockWithTestClock();
        tryPin(pin);
        QVERIFY(!result.isReady());
        QTRY_COMPARE(state->property("waitText").toString(), QStringLiteral("0:10"));

        // Over: one more miss waits twice as long, then the right PIN after that wait opens.
        *now = now->addSecs(10);
        tryPin(QStringLiteral("1111"));
        QTRY_COMPARE(state->property("waitText").toString(), QStringLiteral("1:00"));
        *now = now->addSecs(60);
        QTRY_COMPARE(state->property("waitText").toString(), QString());
        tryPin(pin);
        QCOMPARE(testsupport::awaitTask(std::move(result), 5s).toString(), QStringLiteral("true"));
        QCOMPARE(service<SettingsPinLock>().failedTries(), 0);

        const QStringList misses
            = testsupport::loggedLines(QStringLiteral("Неверный пинкод настроек"), since);
        QCOMPARE(misses.size(), 6);
        for (const QString& line : testsupport::loggedLines(QString(), since)) {
            const QString message = line.section(QLatin1Char(' '), 2);
            QVERIFY2(!message.contains(QStringLiteral("1357")) && !message.contains(pin), qPrintable(line));
        }
    }

    // Unlinking asks first: a tap beside the question changes nothing. Confirmed, it erases pairing,
    // session and context, and the pairing dialog that follows cannot be left without pairing. The
    // unpaired state survives a restart over the same data. This test restarts the services without a
    // view, so it comes last.
    void unlinkForgetsThePairingForGood()
    {
        const QJsonObject payload = testsupport::pairThroughDialog(_sim);
        QVERIFY(!payload.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceTerminals>().isOperational(), 10000);
        const QString displayId = service<ServiceTerminals>().terminalId();

        // The status dialog's button closes it and asks; a tap beside the question keeps the pairing.
        tapAt(centreOf(inRoute("status", "WidgetAlert_button")));
        QVERIFY(waitForRoute("alert"));
        QVERIFY(shown("route_status").isEmpty());
        const QString restaurant = payload.value("terminal_info")
                                       .toObject()
                                       .value("restaurant")
                                       .toObject()
                                       .value("name")
                                       .toString();
        QVERIFY(textOf(inRoute("alert", "WidgetAlert_message")).contains(restaurant));
        tapAt(QPoint(12, 12));
        QVERIFY(waitUntilClosed("alert"));
        QTest::qWait(300);
        QVERIFY(service<ServicePayloads>().data());
        QVERIFY(service<ServiceTerminals>().connectData());
        QVERIFY(shown("route_connect").isEmpty());

        auto status = DialogStatus::show();
        QVERIFY(waitForRoute("status"));
        tapAt(centreOf(inRoute("status", "WidgetAlert_button")));
        QVERIFY(waitForRoute("alert"));
        tapAt(centreOf(inRoute("alert", "WidgetAlert_button")));

        QVERIFY(waitForRoute("connect"));
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!service<ServiceTerminals>().connectData());
        QVERIFY(!service<ServiceTerminals>().isSubscriptionTimerActive());
        QVERIFY(!service<ServiceAppContext>().context());
        QCOMPARE(service<ToolsNavigator>().depth(), 2);
        QVERIFY(!inRoute("connect", "WidgetGeneralDialog_Close")->isVisible());
        tapAt(QPoint(12, 12));
        QTest::qWait(300);
        QVERIFY(newest("route_connect"));

        // A new start over the same data is unpaired and keeps the display's own id.
        testsupport::restartServicesWithoutView(_config);
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!service<ServiceTerminals>().connectData());
        QCOMPARE(service<ServiceTerminals>().terminalId(), displayId);
    }
};

GS_GUI_TEST_MAIN(TestStaffDialogs)
#include "tst_staff_dialogs.moc"
