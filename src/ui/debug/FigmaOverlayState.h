#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// The adjustable part of the Figma overlay: the frame's vertical offset (−2000 … 4000 px), its opacity
// and the panel. A plus or minus button held for half a second starts moving the frame 0.2 px every
// 15 ms; a shorter press moves it 0.1 px once.
class FigmaOverlayState : public QObject {
    Q_OBJECT
    Q_PROPERTY(double topOffset READ topOffset WRITE setTopOffset NOTIFY changed)
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha NOTIFY changed)
    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen NOTIFY changed)

public:
    static constexpr double minimumOffset = -2000;
    static constexpr double maximumOffset = 4000;
    static constexpr double tapStep = 0.1;
    static constexpr double repeatStep = 0.2;
    static constexpr std::chrono::milliseconds holdDelay{500};
    static constexpr std::chrono::milliseconds repeatInterval{15};

    explicit FigmaOverlayState(QObject* parent = nullptr);

    double topOffset() const { return _topOffset; }
    void setTopOffset(double value);
    double alpha() const { return _alpha; }
    void setAlpha(double value);
    bool panelOpen() const { return _panelOpen; }
    void setPanelOpen(bool value);

    Q_INVOKABLE void pressStep(bool increasing);
    // Release or cancel of the pressed button.
    Q_INVOKABLE void releaseStep();

    bool isHoldPending() const { return _pressTimer.isActive(); }
    bool isRepeating() const { return _repeatTimer.isActive(); }

    // The timers' work (tests drive it without waiting).
    void onHoldDelayPassed();
    void onRepeatTick();

signals:
    void changed();

private:
    double _topOffset = 0;
    double _alpha = 0.7;
    bool _panelOpen = true;
    bool _increasing = false;
    QTimer _pressTimer;
    QTimer _repeatTimer;
};
