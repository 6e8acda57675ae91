/*
 * Checks how a configured preloader value becomes a picture and how an SVG icon is rendered in one
 * colour. The preloader rows run through a PreloaderChoice built with a fake file lookup, so the
 * result depends on the names alone and the asked paths can be inspected. The icon check renders a
 * bundled resource and reads the image pixel by pixel.
 */
#include "PreloaderChoice.h"
#include "TestMain.h"
#include "TintedIconProvider.h"

#include <QImage>

class TestControlKitSupport : public QObject {
    Q_OBJECT

private slots:
    void preloaderChoice_data()
    {
        QTest::addColumn<QVariant>("preloaderFile");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("source");
        QTest::newRow("none") << QVariant() << "default"
                              << "";
        QTest::newRow("empty") << QVariant(QString()) << "default"
                               << "";
        QTest::newRow("png by URL") << QVariant("https://cdn.example/brand/loader.png") << "image"
                                    << "qrc:/assets/images/loader.png";
        // The extension is matched whatever its case, yet the name keeps its own: "LOADER.JPG"
        // stays in capitals in the source.
        QTest::newRow("jpg in capitals") << QVariant("LOADER.JPG") << "image"
                                         << "qrc:/assets/images/LOADER.JPG";
        QTest::newRow("svg") << QVariant("x/loader.svg") << "vector"
                             << "qrc:/assets/images/loader.svg";
        QTest::newRow("gif falls back to the squares") << QVariant("loader.gif") << "default"
                                                       << "";
        // "absent" in the name makes the fake lookup answer false. A supported format without its
        // file gives "empty", while an unsupported one such as gif gives "default".
        QTest::newRow("missing png shows nothing") << QVariant("absent.png") << "empty"
                                                   << "";
        QTest::newRow("missing svg shows nothing") << QVariant("absent.svg") << "empty"
                                                   << "";
    }
    void preloaderChoice()
    {
        QFETCH(QVariant, preloaderFile);
        QFETCH(QString, kind);
        QFETCH(QString, source);
        QStringList asked;
        const PreloaderChoice choice([&](const QString& path) {
            asked << path;
            return !path.contains(QLatin1String("absent"));
        });
        const QVariantMap picked = choice.choose(preloaderFile);
        QCOMPARE(picked.value("kind").toString(), kind);
        QCOMPARE(picked.value("source").toString(), source);
        // The prefix is 14 characters long, so mid(14) is the bare file name; a slash in it would
        // mean a directory of the configured value got through.
        for (const QString& path : asked)
            QVERIFY(path.startsWith(QLatin1String("assets/images/")) && !path.mid(14).contains('/'));
    }

    // Every drawn pixel takes the colour, its coverage kept; the rest stays transparent.
    void iconIsPaintedInOneColour()
    {
        const QColor red(200, 10, 20);
        const QImage icon
            = TintedIconProvider::render(QStringLiteral(":/assets/icons/close.32.svg"), red, {64, 64});
        QCOMPARE(icon.size(), QSize(64, 64));
        int drawn = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() == 0)
                    continue;
                ++drawn;
                if (pixel.alpha() == 255)
                    QCOMPARE(pixel.rgb(), red.rgb());
            }
        }
        // Without this an entirely transparent image would pass, as the loop would compare
        // nothing.
        QVERIFY(drawn > 100);
        QVERIFY(icon.pixelColor(0, 0).alpha() == 0);
        QVERIFY(
            TintedIconProvider::render(QStringLiteral(":/assets/icons/none.svg"), red, {32, 32}).isNull());
    }
};

GS_GUI_TEST_MAIN(TestControlKitSupport)
#include "tst_control_kit_support.moc"
