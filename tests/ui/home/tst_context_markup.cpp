// Texts and picture addresses of the display context are data: markup in a text is drawn as the
// characters it is made of and fetches nothing, a picture address of another scheme than http(s) loads
// nothing. Every example context is shown with markup in each of its texts, in the real root view.

#include "App.h"
#include "AsyncTest.h"
#include "Config.h"
#include "LogProbe.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsNavigator.h"
#include "ViewProbe.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// The context's own texts: what the POS, the loyalty system or a menu entry puts on the screen.
const QStringList textKeys{QStringLiteral("name"), QStringLiteral("surname"), QStringLiteral("number"),
    QStringLiteral("tags"), QStringLiteral("weightType"), QStringLiteral("anonymousGreetingText"),
    QStringLiteral("anonymousLoyaltyText"), QStringLiteral("clientGreetingMessage"),
    QStringLiteral("greetingText")};
const QStringList pictureKeys{QStringLiteral("imageUrl"), QStringLiteral("greetingPromoImages")};

// Every value under one of `keys` (strings, and the strings of a list) replaced by `text`.
Json replaced(Json value, const QStringList& keys, const QString& text)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!keys.contains(QString::fromStdString(it.key()))) {
                it.value() = replaced(std::move(it.value()), keys, text);
            } else if (it.value().is_string()) {
                it.value() = text.toStdString();
            } else if (it.value().is_array()) {
                for (Json& element : it.value())
                    element = text.toStdString();
            }
        }
    } else if (value.is_array()) {
        for (Json& element : value)
            element = replaced(std::move(element), keys, text);
    }
    return value;
}

QStringList exampleContextNames()
{
    const QDir dir(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/tests/ui/contexts"));
    return dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

Json exampleContext(const QString& fileName)
{
    QFile file(
        qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/tests/ui/contexts/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    // Pictures of the review pages' simulator stay out of reach: no request may leave the process.
    return json::parse(file.readAll().replace("{sim}", "http://127.0.0.1:9"));
}

void allItems(QQuickItem* item, QList<QQuickItem*>& found)
{
    found << item;
    for (QQuickItem* child : item->childItems())
        allItems(child, found);
}

QList<QQuickItem*> itemsOfType(const char* className)
{
    QList<QQuickItem*> all;
    allItems(testsupport::rootWindow()->contentItem(), all);
    QList<QQuickItem*> result;
    for (QQuickItem* item : all) {
        if (item->inherits(className))
            result << item;
    }
    return result;
}

// The value of Text.PlainText and Text.StyledText.
constexpr int plainText = 0;
constexpr int styledText = 4;
} // namespace

class TestContextMarkup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        QVERIFY(_tracker.listen(QHostAddress::LocalHost));
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings()), {}));
        QVERIFY(testsupport::rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(testsupport::rootWindow()));
        // The pairing dialog of an unpaired display: the home screen alone is looked at.
        QTRY_COMPARE(service<ToolsNavigator>().topComponent(), QStringLiteral("DialogConnect"));
        service<ToolsNavigator>().clearBackStack();
    }

    void cleanupTestCase()
    {
        service<ServiceAppContext>().clear();
        delete App::engine();
    }

    void contextTextsAreDrawnAsText_data()
    {
        const QString pixel = QStringLiteral("http://127.0.0.1:%1/pixel.png").arg(_tracker.serverPort());
        const QStringList markups{QStringLiteral("<img src=\"%1\">").arg(pixel),
            QStringLiteral("<IMG SRC=\"%1\" WIDTH=2000>").arg(pixel.toUpper()),
            QStringLiteral("<img width=2000 height=2000 src=\"%1\">").arg(pixel),
            QStringLiteral("<font size=7>7</font>"), QStringLiteral("<b>1</b><br>2 &amp; <i>3</i>"),
            QStringLiteral("<span style=\"font-size:200px\">x</span>")};
        QTest::addColumn<QString>("contextFile");
        QTest::addColumn<QString>("markup");
        for (const QString& file : exampleContextNames()) {
            for (int i = 0; i < markups.size(); ++i)
                QTest::addRow("%s #%d", qPrintable(file), i) << file << markups.at(i);
        }
    }

    void contextTextsAreDrawnAsText()
    {
        QFETCH(QString, contextFile);
        QFETCH(QString, markup);
        const Json context = replaced(exampleContext(contextFile), textKeys, markup);
        QVERIFY(!context.is_null());
        service<ServiceAppContext>().setContext(AppContext::fromJson(context));
        QTest::qWait(100);

        int plainShown = 0;
        for (QQuickItem* text : itemsOfType("QQuickText")) {
            const QString drawn = text->property("text").toString();
            const int format = text->property("textFormat").toInt();
            if (format == styledText) {
                // Styled text is built in C++ from escaped parts: the markup arrives as entities.
                QVERIFY2(!drawn.contains(markup, Qt::CaseInsensitive), qPrintable(text->objectName()));
                continue;
            }
            if (drawn.contains(markup, Qt::CaseInsensitive)) {
                QVERIFY2(format == plainText, qPrintable(text->objectName() + QStringLiteral(": ") + drawn));
                plainShown += text->isVisible() ? 1 : 0;
            }
        }
        // The idle carousel shows pictures only, an empty order no text of the context.
        const QStringList withoutContextText{
            QStringLiteral("idle-carousel.json"), QStringLiteral("order-empty.json")};
        if (!withoutContextText.contains(contextFile))
            QVERIFY2(plainShown > 0, "no view drew a text of the context");
        QCOMPARE(_tracker.hasPendingConnections(), false);
        QTest::qWait(200);
        QCOMPARE(_tracker.hasPendingConnections(), false);
    }

    void pictureAddressesOfOtherSchemesLoadNothing_data()
    {
        QTest::addColumn<QString>("contextFile");
        QTest::addColumn<QString>("address");
        const QStringList addresses{QStringLiteral("file:///etc/hostname"),
            QStringLiteral("qrc:/assets/images/logo.png"),
            QStringLiteral("data:image/"
                           "png;base64,"
                           "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAA"
                           "ABJRU5ErkJggg=="),
            QStringLiteral("ftp://127.0.0.1/p.png"), QStringLiteral("image://tinted/ffffff/icons/x.svg"),
            QStringLiteral("//127.0.0.1/p.png"), QStringLiteral("assets/images/logo.png")};
        for (const QString& file : {QStringLiteral("guest-known.json"), QStringLiteral("idle-carousel.json"),
                 QStringLiteral("order-promotions.json")}) {
            for (const QString& address : addresses)
                QTest::addRow("%s %s", qPrintable(file), qPrintable(address.left(24))) << file << address;
        }
    }

    void pictureAddressesOfOtherSchemesLoadNothing()
    {
        QFETCH(QString, contextFile);
        QFETCH(QString, address);
        const auto since = std::chrono::system_clock::now();
        // A fresh address per row: a refusal is logged once per address.
        const QString unique = address + QStringLiteral("#%1").arg(++_rows);
        const Json context = replaced(exampleContext(contextFile), pictureKeys, unique);
        service<ServiceAppContext>().setContext(AppContext::fromJson(context));
        QTest::qWait(100);

        for (QQuickItem* image : itemsOfType("QQuickImage")) {
            const QString source = image->property("source").toUrl().toString();
            QVERIFY2(!source.contains(unique.left(40)), qPrintable(source));
        }
        QCOMPARE(testsupport::loggedLines(QStringLiteral("схема адреса не http(s)"), since).size(), 1);
    }

private:
    // Stands in for whoever would collect a tracking pixel.
    QTcpServer _tracker;
    int _rows = 0;
};

GS_GUI_TEST_MAIN(TestContextMarkup)
#include "tst_context_markup.moc"
