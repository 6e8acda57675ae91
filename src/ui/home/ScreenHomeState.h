#pragma once

#include "AnyError.h"
#include "HomeLayout.h"
#include "Json.h"
#include "ToolsEventBus.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <memory>

class QQuickWindow;
class ServiceDisplayScale;

// The state behind the home screen (ScreenHome.qml): the layout decision for the current display
// context, redone on every new context, design or screen scale; the service buttons a double tap shows
// for a while; the settings flow behind them; and the bootstrap of the terminal link after the first
// frame, whose failures show an error alert that retries by itself.
class ScreenHomeState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showIdle READ showIdle NOTIFY rebuilt)
    Q_PROPERTY(bool showPayment READ showPayment NOTIFY rebuilt)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY rebuilt)
    Q_PROPERTY(bool showPromotions READ showPromotions NOTIFY rebuilt)
    Q_PROPERTY(bool isWideScreen READ isWideScreen NOTIFY rebuilt)
    Q_PROPERTY(bool showServiceButtons READ showServiceButtons NOTIFY showServiceButtonsChanged)
    // The logical size of the screen, for the log line of every rebuild.
    Q_PROPERTY(QSizeF screenSize READ screenSize WRITE setScreenSize NOTIFY screenSizeChanged)

public:
    // How long a double tap shows the service buttons (tests shorten it).
    static inline std::chrono::milliseconds serviceButtonsDuration = std::chrono::seconds(5);
    // Off in the review mode, which shows contexts without the terminal link.
    static inline bool bootstrapEnabled = true;
    // The type name the debug data is tagged with.
    static constexpr auto debugTag = "ScreenHomeState";

    explicit ScreenHomeState(QObject* parent = nullptr);
    ~ScreenHomeState() override;

    bool showIdle() const { return _layout.showIdle; }
    bool showPayment() const { return _layout.showPayment; }
    bool hasClient() const { return _layout.hasClient; }
    bool showPromotions() const { return _layout.showPromotions; }
    bool isWideScreen() const { return _isWideScreen; }
    bool showServiceButtons() const { return _showServiceButtons; }
    bool isHideTimerActive() const { return _hideTimer.isActive(); }
    QSizeF screenSize() const { return _screenSize; }
    void setScreenSize(QSizeF size);

    // Flips the service buttons; shown, they hide by themselves after serviceButtonsDuration.
    Q_INVOKABLE void onDoubleTap();
    // The settings icon: the PIN dialog when a PIN is set, then the pairing or the status dialog.
    Q_INVOKABLE void onTapSettings();
    // Runs the bootstrap once, after the next frame the window shows.
    Q_INVOKABLE void runBootstrapAfterFirstFrame(QQuickWindow* window);
    // The named values the debug data viewer shows for this screen, in order: "terminalId", "config"
    // (secrets masked), "context", "startPayloadData".
    Json onDebugTap() const;

    // The bootstrap of the terminal link: pairing, token, connect, subscribe. Also the retry action of
    // its error alerts. Never fails.
    QCoro::Task<> checkConfig();
    QCoro::Task<> settingsFlow();

signals:
    void rebuilt();
    void showServiceButtonsChanged();
    void screenSizeChanged();

private:
    void rebuild();
    void setShowServiceButtons(bool show);
    static QCoro::Task<> runCheckConfig(QPointer<ScreenHomeState> self);
    static QCoro::Task<> runSettingsFlow(QPointer<ScreenHomeState> self);
    // Logs and reports a failed bootstrap step, then shows the retry alert unless the link works.
    static QCoro::Task<> onBootstrapError(QPointer<ScreenHomeState> self, QString text, AnyError error);
    // True (and the subscription loop restarted) when the link already works.
    static bool _skipBootstrapErrorIfOperational();

    HomeLayout _layout;
    bool _isWideScreen = true;
    bool _showServiceButtons = false;
    bool _bootstrapRequested = false;
    QSizeF _screenSize;
    QTimer _hideTimer;
    std::weak_ptr<ServiceDisplayScale> _displayScale; // the screen may outlive the services at exit
    int _scaleListener = 0;
    EventBusSubscription _contextSubscription;
    EventBusSubscription _designSubscription;
};
