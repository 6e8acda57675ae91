// The Figma overlay's offset control: holding plus or minus repeats, a short press steps once, and
// the offset stays within its range. The timers' work is driven directly, without waiting.

#include "FigmaOverlayState.h"
#include "TestMain.h"
#include "ToolsFigma.h"

class TestFigmaOverlay : public QObject {
    Q_OBJECT

private slots:
    // A short tap moves the frame by 0.1 in the button's direction.
    void shortPressStepsOnce()
    {
        FigmaOverlayState state;
        state.pressStep(true);
        QVERIFY(state.isHoldPending());
        state.releaseStep();
        QCOMPARE(state.topOffset(), 0.1);
        state.pressStep(false);
        state.releaseStep();
        QCOMPARE(state.topOffset(), 0.0);
        QVERIFY(!state.isHoldPending());
    }

    // Held for 2 s: after 500 ms, 0.2 every 15 ms, about 20 px in all; the release adds nothing.
    void holdRepeats()
    {
        FigmaOverlayState state;
        state.pressStep(true);
        state.onHoldDelayPassed();
        QVERIFY(state.isRepeating());
        const int ticks = (2000 - 500) / 15;
        for (int i = 0; i < ticks; ++i)
            state.onRepeatTick();
        state.releaseStep();
        QVERIFY(!state.isRepeating());
        QVERIFY(qAbs(state.topOffset() - 20.0) < 0.01);
    }

    // The real timers: a hold starts repeating on its own.
    void holdStartsRepeatingByItself()
    {
        FigmaOverlayState state;
        state.pressStep(false);
        QTRY_VERIFY_WITH_TIMEOUT(state.isRepeating(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(state.topOffset() < 0, 2000);
        state.releaseStep();
    }

    void offsetStaysInRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("beyond the top") << 4500.0 << 4000.0;
        QTest::newRow("below the bottom") << -2500.0 << -2000.0;
        QTest::newRow("inside") << 123.4 << 123.4;
    }

    void offsetStaysInRange()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        FigmaOverlayState state;
        state.setTopOffset(value);
        QCOMPARE(state.topOffset(), expected);
        state.setTopOffset(4000);
        state.pressStep(true);
        state.releaseStep();
        QCOMPARE(state.topOffset(), 4000.0);
    }

    // The frame link: file key from the second path segment, node id from "node-id".
    void frameLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("node");
        QTest::newRow("design link") << "https://www.figma.com/design/AbC123/Screen?node-id=12-345&t=a"
                                     << "AbC123"
                                     << "12-345";
        QTest::newRow("file link") << "https://www.figma.com/file/K9/Name?type=design&node-id=1%3A2"
                                   << "K9"
                                   << "1:2";
        QTest::newRow("no node") << "https://www.figma.com/design/AbC123/Screen"
                                 << ""
                                 << "";
        QTest::newRow("one segment") << "https://www.figma.com/AbC123?node-id=1-2"
                                     << ""
                                     << "";
        QTest::newRow("no link") << "not a link at all"
                                 << ""
                                 << "";
    }

    void frameLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, key);
        QFETCH(QString, node);
        const auto parts = ToolsFigma::extractFileKeyAndNodeId(link);
        QCOMPARE(parts.has_value(), !key.isEmpty());
        if (parts) {
            QCOMPARE(parts->first, key);
            QCOMPARE(parts->second, node);
        }
    }
};

GS_TEST_MAIN(TestFigmaOverlay)
#include "tst_figma_overlay.moc"
