/*
 * Runs the pairing flow as a chain of coroutines. A tap passes the code to the token check, which
 * sends the payload request and returns; the request's response handler then starts the second
 * half, from the confirmation to the status dialog. The state can be deleted while a step waits,
 * because closing the dialog schedules its deletion. Both halves therefore hold a guarded pointer
 * and test it, and whether the dialog is still mounted, before they go on.
 */
#include "DialogConnectState.h"

#include "AnyError.h"
#include "AppTranslates.h"
#include "CrashReporter.h"
#include "DetachedStep.h"
#include "DialogStatus.h"
#include "HttpClientError.h"
#include "KeyboardFocus.h"
#include "Log.h"
#include "PayloadsRestClient.h"
#include "PlaceholderText.h"
#include "Request.h"
#include "RequestException.h"
#include "RequestPolicy.h"
#include "ServiceAuth.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "ToolsNavigator.h"
#include "WidgetAlert.h"

#include <QPointer>

namespace {
constexpr int codeUnknownStatus = 404;
}

void DialogConnectState::setCode(const QString& code)
{
    if (code == _code)
        return;
    _code = code;
    emit codeChanged();
    setCodeError(false);
}

void DialogConnectState::setCodeError(bool codeError)
{
    if (codeError == _codeError)
        return;
    _codeError = codeError;
    emit codeErrorChanged();
}

void DialogConnectState::onButtonTap()
{
    // The code is passed on by value below, so typing during the attempt does not change what is
    // sent.
    if (_code.isEmpty() || _isTapRunning)
        return;
    clearKeyboardFocus();
    runDetachedStep(runButtonTap(_code), QStringLiteral("Pairing attempt failed"));
}

QCoro::Task<> DialogConnectState::runButtonTap(QString code)
{
    QPointer<DialogConnectState> self(this);
    // A QCoro task runs at once up to its first suspension, so the flag is set before the tap
    // handler returns and a second tap already finds it.
    _isTapRunning = true;
    co_await handleCode(std::move(code));
    // The member is reached through the guarded pointer because the state may be gone after the
    // wait.
    if (self)
        self->_isTapRunning = false;
}

QCoro::Task<> DialogConnectState::handleCode(QString code)
{
    QPointer<DialogConnectState> self(this);
    ServiceAuth& auth = service<ServiceAuth>();
    if (!auth.isContainsToken()) {
        try {
            co_await auth.getNewToken(true);
        } catch (...) {
            // The failure ends here, with its own log entry, report and alert. Rethrowing it would
            // make the detached-step guard log and report it a second time.
            const AnyError error = AnyError::current();
            logE(QStringLiteral("Failed get new token"), error.toString());
            reportException(error.typeName(), error.toString(), error.stackTrace());
            showTokenError(error);
            co_return;
        }
    }
    // The token wait may have outlasted the dialog; then no request is sent for it.
    if (!self || !self->isMounted())
        co_return;

    Request<RootPayload> request(
        service<PayloadsRestClient>().getPayload(code), RequestFlags{.isAutoCatchTokenError = false});
    request.withProgressDialog();
    // The handlers capture the guarded pointer, not this, because the request outlives this
    // coroutine and may outlive the dialog.
    request.onResponse([self](const RootPayload& payload) {
        if (self)
            runDetachedStep(self->onResponsePayload(payload), QStringLiteral("Pairing failed"));
    });
    request.onErrorApi(
        [self](const RequestException&) {
            if (self && self->isMounted())
                self->setCodeError(true);
        },
        ErrorCriteria{.forCode = codeUnknownStatus});
    // The send keeps the request alive until it is handled.
    [[maybe_unused]] auto sending = request.send();
}

QCoro::Task<> DialogConnectState::onResponsePayload(RootPayload payload)
{
    QPointer<DialogConnectState> self(this);
    const QVariant confirmed
        = co_await confirmationAlert(payload.payload.terminalInfo.restaurant.name).show(true);
    // Declining leaves the stored pairing untouched, since nothing is written before this check.
    if (!self || !self->isMounted() || !WidgetAlert::isConfirmed(confirmed))
        co_return;

    service<ServicePayloads>().setData(payload);
    // A failed connect has shown its error alert; the pairing stays stored and the dialog open.
    co_await service<ServiceTerminals>().sendConnect(true);
    if (!self || !self->isMounted())
        co_return;
    subscribeAndShowStatus();
}

// Built outside the coroutines: GCC 12 cannot keep a string literal's array across a suspension.
WidgetAlert DialogConnectState::confirmationAlert(const QString& restaurantName)
{
    return WidgetAlert(translations::toString(AppTranslates::connectConfirmTitle),
        {.message
            = fillPlaceholders(translations::toString(AppTranslates::connectConfirmMessage), {restaurantName})
                  .trimmed(),
            .buttonText = translations::toString(AppTranslates::connectConfirmAccept),
            .onButtonTapResult = QStringLiteral("true"),
            .secondaryButtonText = translations::toString(AppTranslates::buttonCancel)});
}

// The subscription runs on its own; the pairing dialog and whatever lies on it give way to the status.
void DialogConnectState::subscribeAndShowStatus()
{
    runDetachedStep(service<ServiceTerminals>().sendSubscribe({.withProgressDialog = true}),
        QStringLiteral("Subscription after pairing failed"));
    ToolsNavigator& navigator = service<ToolsNavigator>();
    // This also removes the pairing dialog's own route, which marks this state as closed. The
    // status dialog has to be opened afterwards, or it would be cleared away with the rest.
    navigator.clearBackStack();
    if (navigator.hasContext())
        runDetachedStep(DialogStatus::show(), QStringLiteral("Status dialog failed"));
}

// The token request shows nothing by itself; without this the button would seem to do nothing.
void DialogConnectState::showTokenError(const AnyError& error)
{
    // The general text is the fallback. An API error brings its own display text, and a client
    // error is shown as a connection problem.
    QString text = translations::toString(AppTranslates::errorUnknown);
    if (const auto* apiError = error.as<RequestException>())
        text = apiError->displayText();
    else if (error.as<HttpClientError>())
        text = translations::toString(AppTranslates::errorConnection);
    requestpolicy::showErrorAlert(text, error.toString());
}
