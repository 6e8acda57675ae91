#pragma once

#include "ToolsEventBus.h"
#include "UtilsTimer.h"
#include "WidgetAlert.h"

#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

// The live side of one shown alert, which its QML view binds to: the countdown badge and the two
// buttons. It lives from the moment the alert is opened (`mount`) until it is closed (`dispose`); a
// closed alert ignores further taps, ticks and events, so the main button's action runs at most once.
class WidgetAlertState : public QObject {
    Q_OBJECT
    // The badge text, "0:10" … "0:01"; empty while no countdown runs.
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY countdownChanged)

public:
    explicit WidgetAlertState(WidgetAlert alert, QObject* parent = nullptr);

    // The initial properties of the QML view: the texts to draw and this state as "alert".
    QVariantMap viewProperties();

    // The alert's route is open: start the countdown and follow the display context.
    void mount(int routeId);
    // The route was closed, by whatever way: stop the countdown and the subscription.
    void dispose();

    // Main button: stop the countdown, close with `onButtonTapResult`, then run `onButtonTap`.
    Q_INVOKABLE void onButtonTap();
    // Secondary button: close without result.
    Q_INVOKABLE void onSecondaryButtonClicked();

    std::optional<int> remainingSeconds() const { return _remainingSeconds; }
    QString countdownText() const;

    // "m:ss": minutes without padding, seconds with two digits; 75 gives "1:15".
    static QString formatAutoTapCountdown(int seconds);

signals:
    void countdownChanged();

private:
    void startAutoTapTimer();
    void onTimerTick();
    void dismissIfOperational();
    void stopCountdown();
    void close(const QVariant& result);

    WidgetAlert _alert;
    int _routeId = 0;
    bool _mounted = false;
    std::optional<int> _remainingSeconds;
    std::unique_ptr<UtilsTimer> _timer;
    EventBusSubscription _contextSubscription;
};
