/*
 * Checks how placeholders in a text are filled, and when the settings PIN dialog asks for the
 * focus of its input again. Before each test, init registers storage in a new directory, the PIN
 * lock and a navigator that already holds a home screen; cleanup resets the registry they share.
 * The dialog test opens the dialog, finds its state object through the navigator's last row, feeds
 * it application states and counts the requests. It then clears the back stack and checks that the
 * dialog stays silent and its task ends.
 */
#include "AsyncTest.h"
#include "BackendFixtures.h"
#include "DialogSettingsPin.h"
#include "DialogSettingsPinState.h"
#include "PlaceholderText.h"
#include "ServiceRegistry.h"
#include "SettingsPinLock.h"
#include "TestMain.h"
#include "ToolsNavigator.h"

#include <QPointer>
#include <QSignalSpy>

// The test table passes its columns around as QVariant, which needs a metatype for this list.
Q_DECLARE_METATYPE(QList<Qt::ApplicationState>)

class TestStaffDialogStates : public QObject {
    Q_OBJECT

    std::shared_ptr<ToolsNavigator> _navigator;
    std::unique_ptr<QTemporaryDir> _dir;

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        testsupport::registerStorage(_dir->path());
        ServiceRegistry::instance().registerLazySingleton<SettingsPinLock>(
            [] { return std::make_shared<SettingsPinLock>(); });
        _navigator = std::make_shared<ToolsNavigator>();
        ServiceRegistry::instance().registerInstance<ToolsNavigator>(_navigator);
        _navigator->push({QStringLiteral("ScreenHome")});
        _navigator->setHasContext(true);
    }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void fillPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << "Терминал №%s в ресторане %s" << QStringList{"7", "Самовар"}
                                  << "Терминал №7 в ресторане Самовар";
        QTest::newRow("an empty name") << "в ресторане %s?" << QStringList{""} << "в ресторане ?";
        // A filled-in value must not be searched again. Replacing the first %s twice would give
        // "100Б и %s".
        QTest::newRow("a name that holds a placeholder")
            << "%s и %s" << QStringList{"100%s", "Б"} << "100%s и Б";
        QTest::newRow("more placeholders than values") << "%s/%s" << QStringList{"1"} << "1/%s";
        QTest::newRow("no placeholder") << "Готово" << QStringList{"x"} << "Готово";
    }
    void fillPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        // The leading :: is needed because this test method hides the free function of the same
        // name.
        QCOMPARE(::fillPlaceholders(text, values), expected);
    }

    // Back in the foreground the hidden PIN input takes the focus again, except right after the
    // application was only inactive (a system dialog over it, the window losing activation).
    void pinInputRefocusesOnReturn_data()
    {
        QTest::addColumn<QList<Qt::ApplicationState>>("states");
        QTest::addColumn<int>("refocusRequests");
        QTest::newRow("first notice: active") << QList{Qt::ApplicationActive} << 1;
        QTest::newRow("back from the background") << QList{Qt::ApplicationHidden, Qt::ApplicationActive} << 1;
        QTest::newRow("back from inactive") << QList{Qt::ApplicationInactive, Qt::ApplicationActive} << 0;
        // The state just before the return decides: hidden comes after inactive here, so the focus
        // is requested.
        QTest::newRow("inactive, then hidden, then back")
            << QList{Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationActive} << 1;
    }
    void pinInputRefocusesOnReturn()
    {
        QFETCH(QList<Qt::ApplicationState>, states);
        QFETCH(int, refocusRequests);
        auto shown = DialogSettingsPin::show();
        const QVariantMap properties
            = _navigator->data(_navigator->index(_navigator->rowCount() - 1), ToolsNavigator::PropertiesRole)
                  .toMap();
        // The cast gives null for a missing or different object, which the next check catches. The
        // pointer only watches the state and does not own it.
        QPointer state = qobject_cast<DialogSettingsPinState*>(properties.value("dialog").value<QObject*>());
        QVERIFY(state && state->isMounted());
        QSignalSpy refocus(state.data(), &DialogSettingsPinState::refocusRequested);
        for (Qt::ApplicationState applicationState : states)
            state->onLifecycleChanged(applicationState);
        QCOMPARE(refocus.size(), refocusRequests);
        if (refocusRequests > 0)
            QCOMPARE(refocus.first().first().toInt(), 10);

        // A closed dialog asks for nothing.
        _navigator->clearBackStack();
        // On an open dialog the hidden and active pair below would add a request, as the second
        // data row shows, so an unchanged count proves that closing took effect.
        QVERIFY(!state->isMounted());
        state->onLifecycleChanged(Qt::ApplicationHidden);
        state->onLifecycleChanged(Qt::ApplicationActive);
        QCOMPARE(refocus.size(), refocusRequests);
        // Closing through the navigator must still finish the task, with an invalid value as its
        // result.
        QVERIFY(!testsupport::awaitTask(std::move(shown)).isValid());
    }
};

GS_GUI_TEST_MAIN(TestStaffDialogStates)
#include "tst_staff_dialog_states.moc"
