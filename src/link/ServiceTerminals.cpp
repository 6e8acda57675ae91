/*
 * Runs the display's session with the terminals service. sendConnect stores the answer and starts
 * the broker listener with the account in it; sendSubscribe sends the paired terminal a task,
 * follows it to its final status and applies the context it returns. A timer drives the loop: a
 * pass pings, renews the subscription when due and schedules the next, while errors lead to
 * retries and at last an alert. clear and onDispose raise _sessionGeneration, and waiting steps
 * compare it with the number they started with, so late answers are dropped. init comes first, as
 * it sets the terminal id sent with requests.
 */
#include "ServiceTerminals.h"

#include "AppErrors.h"
#include "BrokerLink.h"
#include "BusMessageHandler.h"
#include "Config.h"
#include "JsonRequired.h"
#include "LinkTimes.h"
#include "LinkTimings.h"
#include "Log.h"
#include "Request.h"
#include "SensitiveData.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "SubscriptionAlert.h"
#include "TerminalsRestClient.h"
#include "ToolsStorage.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QUuid>

#include <cmath>

namespace {
ServiceConnectionHealth& health()
{
    return service<ServiceConnectionHealth>();
}

template <class Duration>
QString wholeUnits(std::chrono::milliseconds duration)
{
    return QString::number(std::chrono::duration_cast<Duration>(duration).count());
}

// Only attributes with a value are sent.
void addAttribute(QList<Attribute>& attributes, const char* key, const QString& value)
{
    if (!value.isEmpty())
        attributes.append({QString::fromLatin1(key), value});
}

// Runs a step nobody waits for (a pass of the subscription loop, stopping the listener); its failure
// is logged under `what`.
QCoro::Task<> runDetached(QCoro::Task<> step, QString what)
{
    try {
        co_await std::move(step);
    } catch (...) {
        logE(what, AnyError::current().toString());
    }
}
} // namespace

ServiceTerminals::ServiceTerminals()
{
    // Fires once per start: a pass sets the timer again when it is finished, so the period runs
    // from the end of one pass to the start of the next.
    _subscriptionTimer.setSingleShot(true);
    QObject::connect(&_subscriptionTimer, &QTimer::timeout, [this] {
        [[maybe_unused]] auto pass
            = runDetached(onSubscriptionTimerFire(), QStringLiteral("Subscription loop pass failed"));
    });
}

// Restores the last connect answer and the display's own id, and starts no timer or listener:
// those follow from sendConnect and a subscription with restartTimerOnSuccess.
void ServiceTerminals::init()
{
    ToolsStorage& storage = service<ToolsStorage>();
    if (const std::optional<QString> stored = storage.getStringNullable(QLatin1String(keyStorage))) {
        try {
            _connectData = ConnectResponse::fromJson(json::parseObject(*stored, "ConnectResponse"));
        } catch (const std::exception& error) {
            logE(QStringLiteral("Stored connect answer cannot be read, it is removed"),
                QString::fromUtf8(error.what()));
            storage.remove(QLatin1String(keyStorage));
        }
    }
    _terminalId = storage.getStringNullable(QLatin1String(keyTerminalId)).value_or(QString());
    // Made once and stored, so the id is the same after a restart. An empty stored value counts as
    // missing, and clear leaves the id alone, so it also outlives a session.
    if (_terminalId.isEmpty()) {
        _terminalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        storage.putString(QLatin1String(keyTerminalId), _terminalId);
    }
}

void ServiceTerminals::setData(std::optional<ConnectResponse> response)
{
    logI(QStringLiteral("Вызван ")
        + (response ? json::dump(sensitive::masked(response->toJson())) : QStringLiteral("null")));
    _connectData = std::move(response);
    ToolsStorage& storage = service<ToolsStorage>();
    if (_connectData)
        storage.putString(QLatin1String(keyStorage), json::dump(_connectData->toJson()));
    else
        storage.remove(QLatin1String(keyStorage));
}

QCoro::Task<QList<Attribute>> ServiceTerminals::connectAttributes()
{
    const QString deviceName = co_await service<ServiceDevice>().getDeviceName();
    QList<Attribute> attributes;
    addAttribute(attributes, "Device.os", service<Config>().operatingSystem());
    addAttribute(attributes, "Device.name", deviceName);
    // The version attribute's key is not settled with the terminals service, so none is sent.
    logI(QStringLiteral("Connect: версия приложения недоступна, атрибут App.*.Version пропущен"));
    addAttribute(attributes, "Device.DeviceGuid", _terminalId);
    // The reference is used without a co_await in between, so the pairing cannot be replaced while
    // it is read. An unpaired display sends the Device attributes alone.
    if (const std::optional<RootPayload>& pairing = service<ServicePayloads>().data()) {
        const TerminalInfo& info = pairing->payload.terminalInfo;
        addAttribute(attributes, "Pos.Restaurant.Address", info.restaurant.address);
        addAttribute(attributes, "Pos.Restaurant.CompanyName", info.restaurant.companyName);
        addAttribute(attributes, "Pos.Restaurant.Name", info.restaurant.name);
        addAttribute(attributes, "Pos.Terminal.Name", info.terminal.name);
        addAttribute(attributes, "Pos.Terminal.Group.Id", info.terminalGroup.id);
        addAttribute(attributes, "Pos.Terminal.Group.Name", info.terminalGroup.name);
    }
    co_return attributes;
}

// In a live session this completes only when startListen does, with the consumer up. If listening
// fails, the exception goes to the caller while the answer stays stored.
QCoro::Task<ConnectResponse> ServiceTerminals::sendConnect(bool withProgressDialog, bool isShowDefaultErrors)
{
    const quint64 generation = _sessionGeneration;
    ConnectData data;
    data.attributes = co_await connectAttributes();
    Request<ConnectResponse> request(service<TerminalsRestClient>().sendConnect(data, _terminalId),
        {.isShowDefaultErrors = isShowDefaultErrors});
    if (withProgressDialog)
        request.withProgressDialog();
    const ConnectResponse response
        = co_await request.sendForResult(QStringLiteral("Failed terminals connect"));
    // An answer of an ended session is neither stored nor listened to; the caller's next step finds no
    // session to continue.
    if (sessionEnded(generation, QStringLiteral("sendConnect")))
        co_return ConnectResponse(response);
    setData(response);
    co_await service<BrokerLink>().startListen(response.rabbitMqConfig);
    co_return ConnectResponse(response);
}

// Returns nothing when the session ended or the display is not paired, and throws when the request
// or the task fails. The pairing supplies the address of the task; this display's own id goes
// inside the task.
QCoro::Task<std::optional<TaskResponse>> ServiceTerminals::sendSubscribe(SubscribeOptions options)
{
    const QString source = options.source;
    const quint64 generation = _sessionGeneration;
    const QString deviceName = co_await service<ServiceDevice>().getDeviceName();
    if (sessionEnded(generation, QStringLiteral("sendSubscribe[") + source + QLatin1Char(']')))
        co_return std::nullopt;
    const std::optional<RootPayload> pairing = service<ServicePayloads>().data();
    if (!pairing) {
        logE(QStringLiteral("sendSubscribe[") + source
            + QStringLiteral("] пропущен: pluginConnectionData == null"));
        health().markSubscribeError(QStringLiteral("pluginConnectionData == null"), source);
        co_return std::nullopt;
    }
    const Connection connection = pairing->payload.connection;
    QElapsedTimer clock;
    clock.start();
    logI(QStringLiteral("sendSubscribe[") + source + QStringLiteral("] старт terminalIdПлагина[")
        + connection.terminalId + QStringLiteral("] componentПлагина[") + connection.componentName
        + QStringLiteral("] terminalIdЛокальный[") + _terminalId + QLatin1Char(']'));

    const TaskData task
        = TaskData::guestScreenSubscribe(_terminalId, deviceName, service<Config>().componentKey());
    Request<TaskResponse> request(
        service<TerminalsRestClient>().sendTask(connection.componentName, task, connection.terminalId),
        {.isShowDefaultErrors = options.isShowDefaultErrors});
    if (options.withProgressDialog)
        request.withProgressDialog();
    const ResponseDetails<TaskResponse> details = co_await request.send();
    // Measured once, at the first answer. The log lines below repeat this value, so time spent
    // polling is not part of it.
    const QString elapsedMs = QString::number(clock.elapsed());
    // Asked before looking at the error, so a failure that belongs to an ended session is neither
    // marked nor thrown.
    if (sessionEnded(generation, QStringLiteral("sendSubscribe[") + source + QLatin1Char(']')))
        co_return std::nullopt;
    if (details.isError) {
        logE(QStringLiteral("sendSubscribe[") + source + QStringLiteral("] ошибка запроса elapsedMs[")
            + elapsedMs + QStringLiteral("] details[") + details.toString() + QLatin1Char(']'));
        health().markSubscribeError(details.toString(), source);
        std::rethrow_exception(details.failure(QStringLiteral("Failed terminals connect")));
    }

    TaskResponse finalTask;
    std::optional<AnyError> failure;
    try {
        finalTask = co_await resolveFinalTaskResponse(*details.data, generation);
        if (sessionEnded(generation, QStringLiteral("sendSubscribe[") + source + QLatin1Char(']')))
            co_return std::nullopt;
        logI(QStringLiteral("sendSubscribe[") + source + QStringLiteral("] финальный ответ status[")
            + QString::number(finalTask.status) + QStringLiteral("] elapsedMs[") + elapsedMs
            + QLatin1Char(']'));
        handleSubscribeTaskResponse(finalTask, options.restartTimerOnSuccess, source);
    } catch (...) {
        failure = AnyError::current();
    }
    if (failure) {
        logE(QStringLiteral("sendSubscribe[") + source + QStringLiteral("] ошибка обработки elapsedMs[")
                + elapsedMs + QLatin1Char(']'),
            failure->toString());
        health().markSubscribeError(failure->toString(), source);
        failure->rethrow();
    }
    co_return std::optional<TaskResponse>(finalTask);
}

// Sorts the first answer: a task in process is polled, done and failed go back as they are, and
// another status throws. A failed task is no exception yet; handleSubscribeTaskResponse turns it
// into one.
QCoro::Task<TaskResponse> ServiceTerminals::resolveFinalTaskResponse(
    TaskResponse response, quint64 generation)
{
    if (response.status == TaskStatus::inProcess)
        co_return co_await pollTaskUntilFinal(response.id, generation);
    if (response.status != TaskStatus::done && response.status != TaskStatus::failed)
        throw FailedSubscribeError(
            QStringLiteral("Неожиданный статус задачи: ") + QString::number(response.status));
    co_return TaskResponse(response);
}

// The deadline is checked before a fetch, not during it. With a 10 s limit, a fetch begun at 9.9 s
// that answers done at 10.5 s still counts, while one that answers in process leads to one more
// sleep and then the timeout error. A status other than done or failed keeps the polling going,
// and an error of fetchTask ends it.
QCoro::Task<TaskResponse> ServiceTerminals::pollTaskUntilFinal(QString taskId, quint64 generation)
{
    const LinkTimings timings = linkTimings();
    const QDeadlineTimer deadline(timings.taskPollDeadline);
    while (!deadline.hasExpired()) {
        const TaskResponse task = co_await fetchTask(taskId);
        // The last answer as it is: the caller drops it (polling an ended session goes no further).
        if (task.status == TaskStatus::done || task.status == TaskStatus::failed
            || generation != _sessionGeneration)
            co_return TaskResponse(task);
        co_await QCoro::sleepFor(timings.taskPollInterval);
    }
    throw FailedSubscribeError(QStringLiteral("Таймаут ожидания задачи taskId[") + taskId + QLatin1Char(']'));
}

void ServiceTerminals::handleSubscribeTaskResponse(
    const TaskResponse& task, bool restartTimerOnSuccess, const QString& source)
{
    if (task.status != TaskStatus::done) {
        const QString reason = QStringLiteral("status[") + QString::number(task.status)
            + QStringLiteral("] result[") + taskResultText(task.result) + QLatin1Char(']');
        logE(QStringLiteral("sendSubscribe[") + source + QStringLiteral("] завершился неуспешно ") + reason);
        health().markSubscribeError(reason, source);
        throw FailedSubscribeError(extractTaskErrorMessage(task.result));
    }
    _timerErrorSince.reset();
    health().markSubscribeSuccess(source);
    updateSubscribedAt();
    // False for a renewal from the timer pass, which sets the timer itself at its end.
    if (restartTimerOnSuccess)
        startSubscriptionTimer();
    // A done task without an object still counts as a successful subscription; there is just no
    // context to apply.
    if (!task.result || !task.result->is_object())
        return;
    // Applied as the POS sent it: the terminal and time checks of broker messages do not apply here,
    // except one: a context the POS sent through the broker after it answered this subscription is newer
    // than the answer, which would bring back a state the cashier has already left.
    if (ServiceRegistry::instance().isRegistered<BusMessageHandler>()) {
        const std::optional<QDateTime> lastFromBus = service<BusMessageHandler>().lastAppliedCreatedAt();
        const QDateTime answered = QDateTime::fromString(task.updatedAt, Qt::ISODateWithMs);
        // With a bus context created at 12:00:05, an answer updated at 12:00:03 is skipped. Equal
        // times, an updatedAt that cannot be parsed, or no bus context so far let the answer
        // through.
        if (lastFromBus && answered.isValid() && answered < *lastFromBus) {
            logI(QStringLiteral("sendSubscribe[") + source
                + QStringLiteral("] контекст не применен: ответ updatedAt[") + linktimes::plainText(answered)
                + QStringLiteral("] старше контекста из шины createdAt[") + linktimes::plainText(lastFromBus)
                + QLatin1Char(']'));
            return;
        }
    }
    AppContext context = AppContext::fromJson(*task.result);
    // Built before the move below, which leaves context unusable, and logged only after the
    // context was set.
    const QString description = QStringLiteral("sendSubscribe[") + source
        + QStringLiteral("] контекст применен terminalIdКонтекста[") + context.terminalId.value_or("null")
        + QStringLiteral("] currentPosScreen[") + context.currentPosScreen.value_or("null")
        + QStringLiteral("] orderOpened[")
        + (context.orderOpened ? QVariant(*context.orderOpened).toString() : QStringLiteral("null"))
        + QLatin1Char(']');
    service<ServiceAppContext>().setContext(std::move(context));
    logI(description);
}

// Gives the text for the error, or nothing when there is none: "busy" gives busy, {"message": "x"}
// gives x, {"message": null} gives nothing, and {"code": 5} comes back whole as masked JSON.
std::optional<QString> ServiceTerminals::extractTaskErrorMessage(const std::optional<Json>& result)
{
    if (!result || result->is_null())
        return std::nullopt;
    if (result->is_string())
        return toQString(result->get<std::string>());
    if (result->is_object() && result->contains("message")) {
        const Json& message = (*result)["message"];
        if (message.is_null())
            return std::nullopt;
        return taskResultText(message);
    }
    return json::dump(sensitive::masked(*result));
}

QString ServiceTerminals::taskResultText(const std::optional<Json>& result)
{
    if (!result || result->is_null())
        return QStringLiteral("null");
    // A result may hold a whole context: its guest data and any credential are masked.
    return result->is_string() ? toQString(result->get<std::string>())
                               : json::dump(sensitive::masked(*result));
}

// Leaves out the progress dialog and the default error display. A failure is thrown to
// ServiceRabbit's recovery, which can then schedule a retry.
QCoro::Task<> ServiceTerminals::sendConnectForRecovery()
{
    co_await sendConnect(false, false);
}

QCoro::Task<> ServiceTerminals::sendSubscribeForRecovery()
{
    const SubscribeOptions recovery{.isShowDefaultErrors = false,
        .restartTimerOnSuccess = true,
        .source = QString::fromUtf8(sourceRabbitReconnect)};
    co_await sendSubscribe(recovery);
}

void ServiceTerminals::startSubscriptionTimer()
{
    const std::chrono::milliseconds period = linkTimings().subscriptionPeriod;
    logI(QStringLiteral("Запуск таймера подписки через [") + wholeUnits<std::chrono::seconds>(period)
        + QStringLiteral("] сек последнееОбновление[") + linktimes::isoText(_subscribedAt)
        + QLatin1Char(']'));
    scheduleLoopRun(period);
}

// The one place that starts the timer. A waiting run is replaced, so at most one is pending, and
// after onDispose none is set, whichever coroutine still finishes.
void ServiceTerminals::scheduleLoopRun(std::chrono::milliseconds delay)
{
    _subscriptionTimer.stop();
    if (_isDisposed)
        return;
    _subscriptionTimer.start(delay);
}

void ServiceTerminals::updateSubscribedAt()
{
    updateSubscribedAt(linkNow());
}

void ServiceTerminals::updateSubscribedAt(const QDateTime& at)
{
    _subscribedAt = at;
    _timerErrorSince.reset();
}

// One pass of the loop. It pings, subscribes again only when the last subscription is old enough,
// and sets the timer for the next pass. Without a connect answer it sets none, so the loop rests
// until a subscription restarts it.
QCoro::Task<> ServiceTerminals::onSubscriptionTimerFire()
{
    if (!_connectData) {
        logE(QStringLiteral("_onSubscriptionTimerFire пропущен: connectData == null"));
        co_return;
    }
    const quint64 generation = _sessionGeneration;
    std::optional<AnyError> failure;
    try {
        co_await sendPing();
        if (sessionEnded(generation, QStringLiteral("_onSubscriptionTimerFire")))
            co_return;
        std::optional<qint64> configured;
        if (_connectData && _connectData->config.data)
            configured = _connectData->config.data->sessionTimeoutMinutes;
        // Renews at three quarters of the session timeout: 30 minutes give 22.5, which lround
        // makes 23. With the last subscription at 12:00, a pass at 12:20 has its threshold at
        // 11:57 and skips; one at 12:25 has 12:02 and subscribes. With no subscription so far it
        // subscribes too.
        const qint64 renewalMinutes = std::lround(configured.value_or(defaultSessionTimeoutMinutes) * 0.75);
        const QDateTime threshold = linkNow().addSecs(-renewalMinutes * 60);
        logI(QStringLiteral("_onSubscriptionTimerFire таймаутСессииМинут[") + QString::number(renewalMinutes)
            + QStringLiteral("] порогВремени[") + linktimes::isoText(threshold)
            + QStringLiteral("] последнееОбновление[") + linktimes::isoText(_subscribedAt)
            + QLatin1Char(']'));
        // Named: GCC 12 mishandles temporaries with destructors inside a co_await expression.
        const SubscribeOptions renewal{.isShowDefaultErrors = false,
            .restartTimerOnSuccess = false,
            .source = QString::fromUtf8(sourceTimer)};
        if (_subscribedAt && *_subscribedAt >= threshold)
            logI(QStringLiteral("_onSubscriptionTimerFire пропуск sendSubscribe: подписка еще актуальна"));
        else
            co_await sendSubscribe(renewal);
        // clear has stopped the timer, and setting it again here would revive the loop of an ended
        // session.
        if (sessionEnded(generation, QStringLiteral("_onSubscriptionTimerFire")))
            co_return;
        startSubscriptionTimer();
    } catch (...) {
        // Kept for later because C++ allows no co_await inside a catch block, and the error
        // handling below has to wait for the alert.
        failure = AnyError::current();
    }
    if (!failure || sessionEnded(generation, QStringLiteral("_onSubscriptionTimerFire")))
        co_return;
    health().markSubscribeError(failure->toString(), QString::fromUtf8(sourceTimerCallback));
    logE(QStringLiteral("_onSubscriptionTimerFire завершился с ошибкой, включаем восстановление"),
        failure->toString());
    co_await handleSubscriptionTimerError(*failure);
}

// Measures the time since the first error of a streak and retries until it reaches the limit. With
// a retry every 2 minutes and a limit of 10, errors come at about 0, 2, 4, 6, 8 and 10 minutes,
// and the sixth brings the alert.
QCoro::Task<> ServiceTerminals::handleSubscriptionTimerError(AnyError error)
{
    const LinkTimings timings = linkTimings();
    const QDateTime now = linkNow();
    if (!_timerErrorSince)
        _timerErrorSince = now;
    const qint64 elapsedMs = _timerErrorSince->msecsTo(now);
    const QString limit = wholeUnits<std::chrono::minutes>(timings.subscriptionAlertAfter);
    if (elapsedMs >= timings.subscriptionAlertAfter.count()) {
        logE(QStringLiteral("Ошибка _onSubscriptionTimerFire не устранена за [") + limit
            + QStringLiteral("] минут, показываем popup"));
        co_await showSubscriptionErrorPopup(error);
        co_return;
    }
    logI(QStringLiteral("Восстановление _onSubscriptionTimerFire: повтор через [")
        + wholeUnits<std::chrono::minutes>(timings.subscriptionRetry)
        + QStringLiteral("] минут elapsedМинут[") + QString::number(elapsedMs / 60000)
        + QStringLiteral("] лимитМинут[") + limit + QLatin1Char(']'));
    scheduleLoopRun(timings.subscriptionRetry);
}

QCoro::Task<> ServiceTerminals::showSubscriptionErrorPopup(AnyError error)
{
    if (_isErrorPopupShown)
        co_return; // the alert on screen retries
    // While the broker link is up and a context is there, the screen works, so the error time
    // starts over and the loop waits a full period.
    if (isOperational()) {
        logI(QStringLiteral("Ошибка subscribe, но приложение уже получает контекст — popup не показываем"));
        _timerErrorSince.reset();
        startSubscriptionTimer();
        co_return;
    }
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (!registry.isRegistered<SubscriptionAlert>() || !registry.get<SubscriptionAlert>().canShow()) {
        // _timerErrorSince stays set, so the next failed pass is over the limit as well and tries
        // the alert again.
        logE(QStringLiteral("Не удалось показать popup: отсутствует контекст"));
        scheduleLoopRun(linkTimings().subscriptionRetry);
        co_return;
    }
    // Set before the wait, so another failed pass during it returns at the top instead of opening
    // a second alert.
    _isErrorPopupShown = true;
    _subscriptionTimer.stop();
    // However the alert ends, the loop goes on: at once after its retry, else (the alert could not be
    // shown) with the usual retry; a loop left without its next pass would ping and renew no more.
    bool isRetried = false;
    // Runs on each way out of this scope, an exception included, and reads isRetried at that
    // moment. After a clear with no new connect, the pass it schedules stops at the missing
    // connect answer; after onDispose scheduleLoopRun sets none.
    const auto goOn = qScopeGuard([this, &isRetried] {
        _isErrorPopupShown = false;
        scheduleLoopRun(isRetried ? std::chrono::milliseconds(0) : linkTimings().subscriptionRetry);
    });
    const QString details = error.toString();
    co_await registry.get<SubscriptionAlert>().showErrorRetry(details);
    // The alert closed through its retry: a fresh pass of the loop (not nested in this one, so hours of
    // retries do not pile up), which may show the alert again.
    isRetried = true;
}

// All three are needed: a connect answer, a broker link with a running consumer, and a context
// received. The BrokerLink is looked up only if registered.
bool ServiceTerminals::isOperational() const
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return _connectData && registry.isRegistered<BrokerLink>() && registry.get<BrokerLink>().isConnected()
        && service<ServiceAppContext>().context().has_value();
}

QString ServiceTerminals::getSettingsPin() const
{
    if (_connectData && _connectData->config.data && _connectData->config.data->settingsPin)
        return *_connectData->config.data->settingsPin;
    const DeploymentSettings& deployment = service<Config>().deployment();
    // Without a usable default the staff tools stay shut (no typed PIN equals this text) rather than
    // open to anyone, until the terminal sends its PIN.
    return deployment.hasUsableDefaultPin() ? deployment.defaultPin : QString::fromLatin1(lockedSettingsPin);
}

// Changes the copy in memory only. The stored answer stays as setData wrote it, and without a
// connect answer the config is dropped.
void ServiceTerminals::updateConfig(TerminalConfigData data)
{
    logI(QStringLiteral("data [") + json::dump(sensitive::masked(data.toJson())) + QLatin1Char(']'));
    if (_connectData)
        _connectData = _connectData->withConfig(TerminalConfig{std::move(data)});
}

// A step passes the number it read at its start. Begun at 4, with one clear meanwhile, it finds 5,
// and its answer is dropped.
bool ServiceTerminals::sessionEnded(quint64 generation, const QString& step) const
{
    if (generation == _sessionGeneration)
        return false;
    logI(step + QStringLiteral(": ответ завершенной сессии отброшен"));
    return true;
}

// Ends the session but not the object: a new connect can follow, under the same terminal id.
// Requests still waiting are not cancelled; the raised number makes their answers fall away.
void ServiceTerminals::clear()
{
    ++_sessionGeneration;
    setData(std::nullopt);
    _subscriptionTimer.stop();
    _timerErrorSince.reset();
    // The broker account went with the connect answer: the listener stops until the next connect.
    if (ServiceRegistry::instance().isCreated<BrokerLink>()) {
        // Not awaited, as clear is no coroutine; runDetached logs a failure that no caller would
        // see.
        [[maybe_unused]] auto stopping
            = runDetached(service<BrokerLink>().stopListen(), QStringLiteral("Stopping the listener failed"));
    }
}

// Stops the loop for good and leaves the stored connect answer for the next start. The raised
// number and _isDisposed keep steps still waiting from applying answers or setting the timer.
void ServiceTerminals::onDispose()
{
    _isDisposed = true;
    ++_sessionGeneration;
    _subscriptionTimer.stop();
    _timerErrorSince.reset();
    _isErrorPopupShown = false;
}
