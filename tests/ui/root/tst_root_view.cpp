/*
 * Starts the whole application once and checks its root window from the outside: the start
 * sequence, the command-line pairing payload, dialogs, the progress and toast layers, logged view
 * warnings, rescaling and snapshot files. The tests drive the services directly and then look for
 * the result among the window's items, which are found by QML type name. Views may follow a
 * service call with a delay, so most of these lookups are polled. The environment and the
 * arguments have to be set before the application starts.
 */
#include "App.h"
#include "AsyncTest.h"
#include "Config.h"
#include "Logger.h"
#include "ScreenHomeState.h"
#include "ServiceDisplayScale.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module needs this reference, or the linker may drop its plugin and the
// imports fail.
Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// Null when loading the root QML gave no object or the first one is not a window. itemsOf() uses
// the result unchecked, so initTestCase() verifies it first.
QQuickWindow* rootWindow()
{
    const auto roots = App::engine()->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void collect(QQuickItem* item, const QString& component, QList<QQuickItem*>& found)
{
    // The engine names the class of a QML file's type after the file plus a suffix, such as
    // WidgetAlert_QMLTYPE_12. Matching up to "_QMLTYPE" ignores the number and keeps WidgetAlert
    // from matching a longer name that starts the same way.
    const QString typeName = QString::fromLatin1(item->metaObject()->className());
    if (typeName.startsWith(component + "_QMLTYPE") || typeName == component)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, component, found);
}

// The view items of a given QML file currently in the window's item tree.
QList<QQuickItem*> itemsOf(const QString& component)
{
    // Each call walks the tree anew, so it can be polled. Hidden items are included, and the
    // pointers are valid only while their views live.
    QList<QQuickItem*> found;
    collect(rootWindow()->contentItem(), component, found);
    return found;
}
} // namespace

// The slots run in declaration order on one application, so what one leaves behind, such as the
// window size, is there for the next. The snapshot directory is a member so that it outlasts them
// all.
class TestRootView : public QObject {
    Q_OBJECT

    QTemporaryDir _snapshots;

private slots:
    void initTestCase()
    {
        // The home screen's link bootstrap would open its own dialogs over the ones under test.
        ScreenHomeState::bootstrapEnabled = false;
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        qputenv("GUEST_SCREEN_SNAPSHOT_DIR", _snapshots.path().toUtf8());
        DeploymentSettings deployment;
        deployment.defaultPin = QStringLiteral("0000");
        // The pairing payload as a shell may split it over several arguments.
        const QStringList args{
            QStringLiteral(R"({"connection": {"terminal_id": "pos-1", "component_name": )"),
            QStringLiteral(R"("plugin"}, "terminal_info": {"terminal": {"id": "t1", "name": "Касса 1"}, )"),
            QStringLiteral(
                R"("terminal_group": {"id": "g1", "name": "Зал"}, "restaurant": {"name": "Ресторан", )"
                R"("company_name": "ООО", "address": "Москва"}}})")};
        // No argument is valid JSON alone; only the three joined in order form the payload. The
        // last two literals are adjacent and make one argument.
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(deployment), args));
        QVERIFY(rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(rootWindow()));
    }

    void startSequenceLeavesTheServicesReady()
    {
        QCOMPARE(ToolsFlushbar::messageColor, QColor(143, 192, 86));
        QVERIFY(service<ToolsStorage>().isInitialised());
        QCOMPARE(service<Config>().deployment().defaultPin, QStringLiteral("0000"));
        QVERIFY(service<ToolsNavigator>().hasContext());
        QCOMPARE(service<ToolsNavigator>().topComponent(), QStringLiteral("ScreenHome"));
        QTRY_COMPARE(itemsOf("ScreenHome").size(), 1);
        QQuickItem* home = itemsOf("ScreenHome").first();
        QCOMPARE(home->size(), QSizeF(rootWindow()->size()));
    }

    void viewsReachTheDesignTextsAndAssets()
    {
        QQmlComponent component(App::engine());
        component.setData("import QtQuick\nimport GuestScreen.Services\n"
                          "QtObject { property color general: Design.basic.colorGeneralFF1E1E;"
                          " property string title: Translations.texts.orderTitle;"
                          " property bool icon: Assets.isAssetExists('assets/icons/close.32.svg') }",
            QUrl());
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        // A binding that fails only logs a warning and leaves the default value, so a created
        // probe proves nothing until each property is checked.
        QVERIFY(probe->property("general").value<QColor>().isValid());
        QCOMPARE(probe->property("general").value<QColor>().alpha(), 255);
        QVERIFY(!probe->property("title").toString().isEmpty());
        QVERIFY(probe->property("icon").toBool());
    }

    void payloadOnTheCommandLineReplacesThePairing()
    {
        QVERIFY(App::startPayloadData);
        QCOMPARE(App::startPayloadData->connection.terminalId, QStringLiteral("pos-1"));
        const auto& pairing = service<ServicePayloads>().data();
        QVERIFY(pairing);
        QCOMPARE(pairing->secondsLeft, 1);
        QCOMPARE(pairing->payload, *App::startPayloadData);
    }

    void dialogRouteIsDrawnAndItsResultReachesTheCaller()
    {
        QFuture<QVariant> result = service<ToolsNavigator>().push({QStringLiteral("WidgetAlert"),
            {{"title", "Нет связи"}, {"isError", true}}, NavigatorRoute::Kind::Dialog});
        QTRY_COMPARE(itemsOf("WidgetAlert").size(), 1);
        QQuickItem* alert = itemsOf("WidgetAlert").first();
        QCOMPARE(alert->property("title").toString(), QStringLiteral("Нет связи"));
        QVERIFY(alert->property("isError").toBool());

        // Called by name, so the argument types must match popRoute's signature, or nothing is
        // invoked and the future never finishes. The route id comes from the view itself, so this
        // very dialog is closed.
        QMetaObject::invokeMethod(&service<ToolsNavigator>(), "popRoute",
            Q_ARG(int, alert->property("routeId").toInt()), Q_ARG(QVariant, QVariant(true)));
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), QVariant(true));
        QTRY_COMPARE(itemsOf("WidgetAlert").size(), 0);
    }

    void progressAndToastLayersFollowTheirServices()
    {
        auto& progress = service<ToolsProgressIndicator>();
        const int key = progress.show(false);
        QTRY_COMPARE(itemsOf("ProgressDialog").size(), 1);
        progress.hide(key);
        QTRY_COMPARE(itemsOf("ProgressDialog").size(), 0);

        service<ToolsFlushbar>().showError(QStringLiteral("Ошибка"));
        // The toast layer stays in the tree and only changes visibility, unlike the progress
        // dialog, whose item comes and goes. value(0) gives null on an empty list.
        QQuickItem* toast = itemsOf("ToastLayer").value(0);
        QVERIFY(toast);
        QTRY_VERIFY(toast->isVisible());
        QCOMPARE(toast->property("color").value<QColor>(), ToolsFlushbar::errorColor);
        service<ToolsFlushbar>().close();
        QTRY_VERIFY(!toast->isVisible());
    }

    void viewWarningIsLoggedAsUnhandledError()
    {
        QQmlComponent component(App::engine());
        // An unknown name fails when the binding is evaluated, not when the text is compiled, so
        // the item is still created. It stands on the second line, hence "Probe.qml:2" in the log.
        component.setData("import QtQuick\nItem { width: noSuchValueAnywhere }", QUrl("qrc:/Probe.qml"));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QStringList lines;
        QTRY_VERIFY([&] {
            lines.clear();
            for (const OutputEvent& event : LoggerRegistry::consoleOutput()->getCash()) {
                if (event.text().contains("noSuchValueAnywhere"))
                    lines << event.text();
            }
            return !lines.isEmpty();
        }());
        QVERIFY2(lines.first().contains("[E] [reportUnhandledError] Unhandled error: qrc:/Probe.qml:2"),
            qPrintable(lines.first()));
    }

    void resizingTheWindowRescales()
    {
        // 1920 / 1024 = 1.875 across and 1080 / 768 = 1.40625 down; the font scale equals the
        // smaller ratio.
        rootWindow()->resize(1920, 1080);
        QTRY_COMPARE(service<ServiceDisplayScale>().scaleWidth(), 1.875);
        QCOMPARE(service<ServiceDisplayScale>().scaleFont(), 1.40625);
        rootWindow()->resize(768, 768);
        QTRY_VERIFY(!service<ServiceDisplayScale>().isWideScreen());
    }

    void snapshotsAreWrittenAfterScreenChanges()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(_snapshots.path()).entryList({"*.png"}).isEmpty(), 5000);
        const QStringList files = QDir(_snapshots.path()).entryList({"*.png"});
        QVERIFY2(files.filter("ScreenHome").size() >= 1, qPrintable(files.join(',')));
        // entryList() sorts by name, so this is the last file by name, not necessarily the newest.
        QImage image(QDir(_snapshots.path()).filePath(files.last()));
        QVERIFY(!image.isNull());
        QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2)
            != QColor(Qt::black)); // the page is drawn
    }
};

GS_GUI_TEST_MAIN(TestRootView)
#include "tst_root_view.moc"
