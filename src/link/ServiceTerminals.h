#pragma once

#include "AnyError.h"
#include "ConnectRecords.h"
#include "LinkOperational.h"
#include "TaskRecords.h"
#include "TerminalLinkSession.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QTimer>

#include <chrono>
#include <optional>

// The display's session with the terminals service: its own terminal id, the connect that hands out the
// broker account and the terminal configuration, the subscription to the paired POS terminal, and the
// subscription loop that validates the whole link once a minute (a ping task the display sends to
// itself over the broker), renews the subscription before the session time-out and shows an alert when
// failures last an hour.
class ServiceTerminals : public TerminalLinkSession, public LinkOperational {
public:
    static constexpr auto keyTerminalId = "ServiceTerminals.keyTerminalId";
    static constexpr auto keyStorage = "ServiceTerminals.keyStorage";
    // The subscription sources, as counted by the health monitor.
    static constexpr auto sourceManual = "ручной";
    static constexpr auto sourceTimer = "таймер";
    static constexpr auto sourceRabbitReconnect = "rabbit_reconnect";
    static constexpr auto sourceTimerCallback = "исключение_колбэка_таймера";
    // Used when the terminal configuration names no session time-out.
    static constexpr qint64 defaultSessionTimeoutMinutes = 240;

    struct SubscribeOptions {
        bool isShowDefaultErrors = true;
        bool restartTimerOnSuccess = true;
        QString source = QString::fromUtf8(sourceManual);
        bool withProgressDialog = false;
    };

    ServiceTerminals();

    // Restores the stored connect answer and the terminal id, creating the id at the first start.
    void init();

    QString terminalId() const override { return _terminalId; }
    const std::optional<ConnectResponse>& connectData() const { return _connectData; }
    const std::optional<QDateTime>& subscribedAt() const { return _subscribedAt; }
    const std::optional<QDateTime>& timerErrorSince() const { return _timerErrorSince; }
    bool isErrorPopupShown() const { return _isErrorPopupShown; }
    bool isSubscriptionTimerActive() const { return _subscriptionTimer.isActive(); }

    // Connects the display and starts listening on the broker; succeeds once the display consumes its
    // queue.
    QCoro::Task<ConnectResponse> sendConnect(bool withProgressDialog, bool isShowDefaultErrors = true);
    // Subscribes to the paired POS terminal and applies the context of the answer. Absent without a
    // pairing; fails with FailedSubscribeError when the task fails or stays in process.
    QCoro::Task<std::optional<TaskResponse>> sendSubscribe(SubscribeOptions options);

    // The broker service's recovery: connect and subscribe again, without alerts; the loop restarts.
    QCoro::Task<> sendConnectForRecovery() override;
    QCoro::Task<> sendSubscribeForRecovery() override;

    void startSubscriptionTimer();
    // The subscription is alive: a subscription succeeded or the broker delivered a context (at the given
    // time of the link's clock, for a caller that has just read it).
    void updateSubscribedAt();
    void updateSubscribedAt(const QDateTime& at);
    // Connected, consuming the queue, and holding a context.
    bool isOperational() const override;
    // The terminal's settings PIN; without one the deployment's default when it is four digits, else
    // lockedSettingsPin, which no typed PIN can equal.
    QString getSettingsPin() const;
    static constexpr auto lockedSettingsPin = "locked";
    // A new terminal configuration from the broker; the stored connect answer keeps the old one.
    void updateConfig(TerminalConfigData data);
    void setData(std::optional<ConnectResponse> response);
    // Unpairing: forgets the connect answer, stops the loop and the broker listener.
    void clear();
    // Stops the loop for good.
    void onDispose();

    // Validates the whole link with a ping task to the display itself; joins a running validation.
    // Never fails: failures are counted, and a broken path starts the recovery of the link.
    QCoro::Task<> sendPing();
    QCoro::Task<> completeGuestScreenPingTask(QString taskId);

    // The text of a failed task's "result": a text itself, the "message" of an object, else the JSON.
    static std::optional<QString> extractTaskErrorMessage(const std::optional<Json>& result);
    // A task's "result" as the logs show it: a text as itself, JSON otherwise, "null" when absent.
    static QString taskResultText(const std::optional<Json>& result);

private:
    QCoro::Task<QList<Attribute>> connectAttributes();
    QCoro::Task<TaskResponse> resolveFinalTaskResponse(TaskResponse response, quint64 generation);
    QCoro::Task<TaskResponse> pollTaskUntilFinal(QString taskId, quint64 generation);
    // True, with one log line naming the step, when the session of `generation` has ended (clear,
    // onDispose) while a step waited: its answer must not be applied.
    bool sessionEnded(quint64 generation, const QString& step) const;
    void handleSubscribeTaskResponse(
        const TaskResponse& task, bool restartTimerOnSuccess, const QString& source);

    void scheduleLoopRun(std::chrono::milliseconds delay);
    QCoro::Task<> onSubscriptionTimerFire();
    QCoro::Task<> handleSubscriptionTimerError(AnyError error);
    QCoro::Task<> showSubscriptionErrorPopup(AnyError error);

    QCoro::Task<> runPingValidation();
    QCoro::Task<TaskResponse> postPingTask();
    QCoro::Task<TaskResponse> fetchTask(QString taskId);
    QCoro::Task<> recoverLink();

    QString _terminalId;
    std::optional<ConnectResponse> _connectData;
    QTimer _subscriptionTimer;
    std::optional<QDateTime> _subscribedAt;
    std::optional<QDateTime> _timerErrorSince;
    bool _isErrorPopupShown = false;
    // Set by onDispose: a pass of the loop still running schedules no further one.
    bool _isDisposed = false;
    // Counts ended sessions (clear, onDispose). Every coroutine of the session notes it when it starts
    // and checks it after each wait, so a late answer of an ended session (a subscription still polling
    // when staff unlink) is dropped instead of bringing the old order back.
    quint64 _sessionGeneration = 0;
    std::optional<QFuture<void>> _pingValidation;
};
