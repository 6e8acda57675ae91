/*
 * Scale factors are computed from a window size and compared with hand-worked values, and the
 * listeners told about them are checked, also when the list changes while they are being called.
 * init does all the work: it picks the wide or the square layout, sets the factors, logs them and
 * then calls the listeners. A window that is not mounted stops it before any of that.
 */
#include "Logger.h"
#include "ServiceDisplayScale.h"
#include "TestMain.h"

class TestDisplayScale : public QObject {
    Q_OBJECT

private slots:
    // The height factor is height / 768. The width factor is width / 1024 on a wide screen and
    // width / 768 on a square one, and the font takes the smaller of the two. For 1920 x 1080 that
    // is 1.875, 1.40625 and so 1.40625 for the font.
    void factors_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("scaleWidth");
        QTest::addColumn<double>("scaleHeight");
        QTest::addColumn<double>("scaleFont");
        QTest::newRow("reference 4:3") << QSizeF(1024, 768) << 1.0 << true << 1.0 << 1.0 << 1.0;
        QTest::newRow("full HD") << QSizeF(1920, 1080) << 1.0 << true << 1.875 << 1.40625 << 1.40625;
        QTest::newRow("1280x800") << QSizeF(1280, 800) << 1.0 << true << 1.25 << 800.0 / 768 << 800.0 / 768;
        QTest::newRow("square 800") << QSizeF(800, 800) << 1.0 << false << 800.0 / 768 << 800.0 / 768
                                    << 800.0 / 768;
        // The limit belongs to the wide side. One pixel less in width swaps the base from 1024 to
        // 768, so the width factor jumps from about 0.68 to 0.91.
        QTest::newRow("exactly 7:6 is wide")
            << QSizeF(700, 600) << 1.0 << true << 700.0 / 1024 << 600.0 / 768 << 700.0 / 1024;
        QTest::newRow("just under 7:6 is square")
            << QSizeF(699, 600) << 1.0 << false << 699.0 / 768 << 600.0 / 768 << 600.0 / 768;
        QTest::newRow("portrait is square")
            << QSizeF(768, 1024) << 1.0 << false << 1.0 << 1024.0 / 768 << 1.0;
        QTest::newRow("pixel ratio 2 changes nothing")
            << QSizeF(1920, 1080) << 2.0 << true << 1.875 << 1.40625 << 1.40625;
    }
    void factors()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, ratio);
        QFETCH(bool, wide);
        QFETCH(double, scaleWidth);
        QFETCH(double, scaleHeight);
        QFETCH(double, scaleFont);
        ServiceDisplayScale scale;
        scale.init(window, ratio);
        QCOMPARE(scale.isWideScreen(), wide);
        // QCOMPARE compares doubles with a small relative tolerance, so quotients such as 800.0 /
        // 768 need not match to the last bit.
        QCOMPARE(scale.scaleWidth(), scaleWidth);
        QCOMPARE(scale.scaleHeight(), scaleHeight);
        QCOMPARE(scale.scaleFont(), scaleFont);
        QCOMPARE(scale.scaleH(20), 20 * scaleHeight);
    }

    void notMountedChangesNothing()
    {
        // Registered first, because the error is read back from the stored console output.
        LoggerRegistry::registerLogger(false);
        ServiceDisplayScale scale;
        scale.init({1920, 1080}, 1);
        int notified = 0;
        scale.addListener([&] { ++notified; });
        // The last argument says that the window is not mounted: the factor 1920 / 1024 = 1.875
        // stays, and the listener is not called.
        scale.init({800, 800}, 1, false);
        QCOMPARE(scale.scaleWidth(), 1.875);
        QCOMPARE(notified, 0);
        QVERIFY(LoggerRegistry::consoleOutput()->getCash().last().text().endsWith(
            "[E] [ServiceDisplayScale.init] Error init context is Null or not mounted"));
    }

    void logsAndNotifiesListenersInOrder()
    {
        LoggerRegistry::registerLogger(false);
        ServiceDisplayScale scale;
        QStringList calls;
        scale.addListener([&] { calls << "first"; });
        const int second = scale.addListener([&] { calls << "second"; });
        scale.init({1280, 800}, 1);
        QCOMPARE(calls, (QStringList{"first", "second"}));
        scale.removeListener(second);
        // The same size again still notifies: two calls before plus one from the remaining
        // listener make three.
        scale.init({1280, 800}, 1);
        QCOMPARE(calls.size(), 3);

        QStringList lines;
        for (const auto& e : LoggerRegistry::consoleOutput()->getCash())
            lines << e.origin.message;
        QVERIFY(lines.contains("[ServiceDisplayScale.init] Display size h[800.0] w[1280.0]"));
        QVERIFY(lines.contains("[ServiceDisplayScale.init] Default size Size(1024.0, 768.0)"));
        // 1280 / 1024 is 1.25, and 800 / 768 is written with as many digits as a double needs to
        // be read back unchanged.
        QVERIFY(lines.contains("[ServiceDisplayScale.init] ScaleFactor in app w[1.25] h[1.0416666666666667] "
                               "fs[1.0416666666666667]"));
    }

    void listenersChangedDuringNotification_data()
    {
        QTest::addColumn<QString>("firstRemoves"); // which listener the first one removes
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("removes itself") << "first" << QStringList{"first", "second", "third"};
        QTest::newRow("removes a later one") << "second" << QStringList{"first", "third"};
    }
    void listenersChangedDuringNotification()
    {
        QFETCH(QString, firstRemoves);
        QFETCH(QStringList, expected);
        ServiceDisplayScale scale;
        QStringList calls;
        QHash<QString, int> ids;
        // The removed listener's owner is gone: calling it would use a dead object.
        auto owner = std::make_unique<QString>(QStringLiteral("second"));
        // The ids are captured by reference and looked up during the call, since the id of this
        // listener exists only after addListener returns.
        ids["first"] = scale.addListener([&] {
            calls << "first";
            // In the first row the listener removes itself and then goes on using its captures, so
            // the service has to keep the callable alive until it returns.
            scale.removeListener(ids[firstRemoves]);
            if (firstRemoves == "second")
                owner.reset();
            // Adding may reallocate the list that is being walked, so the walk must not depend on
            // its storage.
            scale.addListener([&] { calls << "added"; });
        });
        ids["second"] = scale.addListener([&] { calls << *owner; });
        ids["third"] = scale.addListener([&] { calls << "third"; });
        scale.init({1280, 800}, 1);
        QCOMPARE(calls, expected); // a listener added meanwhile waits for the next change
    }
};

GS_TEST_MAIN(TestDisplayScale)
#include "tst_display_scale.moc"
