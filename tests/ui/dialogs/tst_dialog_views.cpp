/*
 * Runs the whole application once in a 1024x768 window and checks its alert dialogs, button, field
 * and progress indicator by clicking on them and reading their QML properties. The tests find
 * items by object name in the visual tree of the root window, turn an item into a scene point and
 * send a mouse click there. A dialog's outcome comes back through the task that show() returned,
 * which a test awaits once something has closed the dialog. The application and its services are
 * shared between tests, so cleanup() empties the navigation stack and resets the design preset.
 */
#include "App.h"
#include "AsyncTest.h"
#include "Config.h"
#include "ScreenHomeState.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "WidgetAlert.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// References the plugin so that a static link keeps the GuestScreen QML module, which the probes
// below import by name.
Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// Null while the engine has no root object, and also when the first root is not a window.
// initTestCase() checks this before the helpers dereference the pointer.
QQuickWindow* rootWindow()
{
    const auto roots = App::engine()->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

// Visits a parent before its children and siblings in child order; newest() relies on that order
// when it takes the last match.
void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found)
{
    if (item->objectName() == objectName)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, objectName, found);
}

// The items of that name that are drawn now, in the order of the item tree (newest route last).
QList<QQuickItem*> shown(const QString& objectName)
{
    QList<QQuickItem*> found;
    collect(rootWindow()->contentItem(), objectName, found);
    // isVisible() is also false for an item inside a hidden parent, but it ignores opacity. A
    // dialog still fading in therefore counts as shown, which is why waitForDialog() checks
    // opacity as well.
    found.removeIf([](QQuickItem* item) { return !item->isVisible(); });
    return found;
}

QQuickItem* newest(const QString& objectName)
{
    // With nothing shown the index is 0 - 1 = -1, and QList::value() answers an index out of range
    // with a null pointer, so callers can test for absence.
    return shown(objectName).value(shown(objectName).size() - 1);
}

QPoint centreOf(QQuickItem* item)
{
    // Scene coordinates are what the mouse click expects. The busy button below, at 400,600 and
    // 220x60 in size, gives the point 510,630.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void tapAt(QPoint point)
{
    QTest::mouseClick(rootWindow(), Qt::LeftButton, {}, point);
}

// Waits until the newest dialog has faded in, so taps reach it as a guest's would.
void waitForDialog()
{
    QTRY_VERIFY(newest("route_alert") && newest("route_alert")->opacity() == 1.0);
}

// The task is moved out of the caller's variable, so isReady() has to be asked before this call,
// as the non-cancelable test does.
QVariant resultOf(QCoro::Task<QVariant>& task)
{
    return testsupport::awaitTask(std::move(task), std::chrono::seconds(5));
}
} // namespace

class TestDialogViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The home screen's link bootstrap would open its own dialogs over the ones under test.
        ScreenHomeState::bootstrapEnabled = false;
        // Must be set before App::start() brings up the window; the layout test compares the panel
        // with these same 1024x768 pixels.
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {}));
        QVERIFY(rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(rootWindow()));
    }

    // Closes whatever a test left open and waits until no alert is visible, because newest() in
    // the next test could otherwise pick up the old one. The preset goes back to unset since the
    // layout test changes it.
    void cleanup()
    {
        service<ToolsNavigator>().clearBackStack();
        QTRY_VERIFY(shown("route_alert").isEmpty());
        service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt);
    }

    // A tap beside the panel or on the close icon closes a cancelable dialog with the boolean true.
    void cancelableDialogClosesWithTrue_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("tap beside the panel") << "beside";
        QTest::newRow("close icon") << "WidgetGeneralDialog_Close";
    }
    void cancelableDialogClosesWithTrue()
    {
        QFETCH(QString, target);
        int runs = 0;
        auto result = WidgetAlert(QStringLiteral("Отключить экран?"),
            {.onButtonTap = [&] { ++runs; }, .onButtonTapResult = QStringLiteral("true")})
                          .show(true);
        waitForDialog();
        // "beside" is no object name but stands for a fixed point near the window's corner; the
        // other row names the item to tap.
        tapAt(target == "beside" ? QPoint(12, 12) : centreOf(newest(target)));
        const QVariant value = resultOf(result);
        // The button is set up to return the string "true", while dismissal returns the boolean.
        // The type check keeps the two apart, and isConfirmed() must reject the boolean.
        QCOMPARE(value.typeId(), QMetaType::Bool);
        QCOMPARE(value, QVariant(true));
        QVERIFY(!WidgetAlert::isConfirmed(value));
        QCOMPARE(runs, 0);
    }

    void nonCancelableDialogStaysUntilItsButton()
    {
        auto result = WidgetAlert(
            QStringLiteral("Нет связи"), {.onButtonTapResult = QStringLiteral("true"), .isError = true})
                          .show(false);
        waitForDialog();
        QVERIFY(shown("WidgetGeneralDialog_Close").isEmpty());
        tapAt(QPoint(12, 12));
        // Nothing is expected to happen, so there is no condition to poll; the pause gives a
        // wrongly accepted tap time to close the dialog before the checks.
        QTest::qWait(300);
        QVERIFY(!result.isReady());
        QCOMPARE(service<ToolsNavigator>().depth(), 2);

        tapAt(centreOf(newest("WidgetAlert_button")));
        const QVariant value = resultOf(result);
        QVERIFY(WidgetAlert::isConfirmed(value));
    }

    // The action returns a promise that the timer resolves after 1000 ms. The second tap comes
    // about 200 ms after the button turned busy, well inside that span, so runs must stay at 1.
    void twoQuickTapsOnABusyButtonRunTheActionOnce()
    {
        QQmlComponent component(App::engine());
        component.setData(R"(
            import QtQuick
            import GuestScreen
            WidgetAppButton {
                id: button
                property int runs: 0
                property var finish: null
                x: 400; y: 600; width: 220; height: 60; z: 1000
                text: "Оплатить"
                action: function () {
                    runs++
                    return new Promise(function (resolve) { button.finish = resolve; done.start() })
                }
                Timer { id: done; interval: 1000; onTriggered: button.finish() }
            })",
            // Placed beside the module's views, as a view of the application would be.
            QUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/BusyButtonProbe.qml")));
        std::unique_ptr<QObject> created(component.create());
        QVERIFY2(created, qPrintable(component.errorString()));
        auto* button = qobject_cast<QQuickItem*>(created.get());
        // This sets the visual parent only. The unique_ptr still owns the button and removes it
        // from the window when the test ends.
        button->setParentItem(rootWindow()->contentItem());

        tapAt(centreOf(button));
        QTRY_VERIFY(button->property("busy").toBool());
        QTest::qWait(200);
        tapAt(centreOf(button));
        QTest::qWait(300);
        QCOMPARE(button->property("runs").toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!button->property("busy").toBool(), 3000);
        // Checked again after the busy state ended, to show that the second tap was dropped and
        // not merely kept for later.
        QCOMPARE(button->property("runs").toInt(), 1);

        tapAt(centreOf(button)); // once the action ended the button works again
        QTRY_COMPARE(button->property("runs").toInt(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!button->property("busy").toBool(), 3000);
    }

    // A field shows its error only with the flag set and a text to show; a disabled button runs nothing.
    void fieldErrorAndDisabledButton()
    {
        QQmlComponent component(App::engine());
        component.setData(R"(
            import QtQuick
            import GuestScreen
            Column {
                property int runs: 0
                x: 300; y: 300; width: 300; z: 1000
                WidgetAppField { objectName: "probe_field"; width: 300; hint: "Код"; showError: true }
                WidgetAppButton {
                    objectName: "probe_button"; width: 300; text: "Нельзя"; buttonEnabled: false
                    action: function () { parent.runs++ }
                }
            })",
            QUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/KitProbe.qml")));
        std::unique_ptr<QObject> created(component.create());
        QVERIFY2(created, qPrintable(component.errorString()));
        auto* probe = qobject_cast<QQuickItem*>(created.get());
        probe->setParentItem(rootWindow()->contentItem());

        QQuickItem* field = newest("probe_field");
        // Found although it is transparent, because shown() filters by visibility and not by
        // opacity.
        QQuickItem* error = newest("WidgetAppField_error");
        QVERIFY(field && error);
        QCOMPARE(error->opacity(), 0.0);
        QCOMPARE(error->width(), 0.0);
        // The flag was already set, so the text is the missing half. Opacity is polled because it
        // may take time to reach 1, and clearing the flag must hide the label although the text
        // remains.
        field->setProperty("errorText", QStringLiteral("Неверный код"));
        QTRY_COMPARE(error->opacity(), 1.0);
        QCOMPARE(error->width(), field->width());
        field->setProperty("showError", false);
        QTRY_COMPARE(error->opacity(), 0.0);

        tapAt(centreOf(newest("probe_button")));
        QTest::qWait(300);
        QCOMPARE(probe->property("runs").toInt(), 0);
    }

    // The error label sits below the title in the basic preset and above it in the others; the panel
    // stays inside the window.
    void errorAlertLayoutFollowsThePreset_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("labelAbove");
        QTest::newRow("basic") << "basic"
                               << "WidgetAlert_errorBelow" << false;
        QTest::newRow("classic") << "classic"
                                 << "WidgetAlert_error" << true;
        QTest::newRow("modern") << "modern"
                                << "WidgetAlert_error" << true;
    }
    void errorAlertLayoutFollowsThePreset()
    {
        QFETCH(QString, preset);
        QFETCH(QString, label);
        QFETCH(bool, labelAbove);
        // Set before the alert is created, so that the dialog is built with the preset under test.
        service<ServiceOrvaneDesign>().setDesignConfigType(preset);
        auto result = WidgetAlert::errorRetry(QStringLiteral("timeout"), [] {}).show(false);
        waitForDialog();
        QQuickItem* title = newest("WidgetAlert_title");
        QQuickItem* errorLabel = newest(label);
        QVERIFY(title && errorLabel);
        const qreal titleY = title->mapToScene({0, 0}).y();
        const qreal labelY = errorLabel->mapToScene({0, 0}).y();
        QCOMPARE(labelY < titleY, labelAbove);

        QQuickItem* panel = newest("WidgetGeneralDialog_panel");
        const QRectF panelRect = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        QVERIFY(QRectF(0, 0, 1024, 768).contains(panelRect));
        // The limit is 768 - 84 = 684 pixels, with half a pixel allowed for rounding.
        QVERIFY(panel->height() <= 768 - 84 * 1.0 + 0.5);

        // The countdown badge counts on the main button.
        QQuickItem* badge = newest("WidgetAlert_badge");
        QVERIFY(badge);
        // Read straight after the fade-in, while the badge still shows 0:10; a longer wait above
        // would let the countdown move on.
        QCOMPARE(badge->childItems().value(0)->property("text").toString(), QStringLiteral("0:10"));
        // No button is tapped here, so clearing the stack is what ends the dialog. Its task is
        // then awaited so that it does not outlive the test.
        service<ToolsNavigator>().clearBackStack();
        resultOf(result);
    }

    void progressRouteShowsTheDesignedIndicator()
    {
        auto& progress = service<ToolsProgressIndicator>();
        // The key identifies this request and has to be handed back to hide().
        const int key = progress.show(false);
        QTRY_VERIFY(newest("ProgressDialog_indicator"));
        progress.hide(key);
        QTRY_VERIFY(!newest("ProgressDialog_indicator"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
GS_GUI_TEST_MAIN(TestDialogViews)
#include "tst_dialog_views.moc"
