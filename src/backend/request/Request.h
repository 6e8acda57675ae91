#pragma once

#include "AppTranslates.h"
#include "FailedRequestInterceptor.h"
#include "RequestBase.h"
#include "RequestPolicy.h"

// The flags of a Request, named at the call: Request<X>(op, {.isShowDefaultErrors = false}).
struct RequestFlags {
    // A 401 while a token is stored forgets the token and the pairing.
    bool isAutoCatchTokenError = true;
    // Unhandled failures are shown as an error alert (else, as a toast only when a rule asks for it).
    bool isShowDefaultErrors = true;
};

// The application's policy for a request, kept with the request's state so that it applies to a send
// that outlives the request object: crash reports of failures, the reaction to a rejected token, and
// the default error alerts with translated texts.
template <class T>
class ApplicationRequestState : public RequestState<T> {
public:
    ApplicationRequestState(QCoro::Task<T> future, RequestFlags flags)
        : RequestState<T>(
            std::make_unique<RequestExceptionMapper>(translations::toString(AppTranslates::errorUnknown)),
            std::move(future))
        , _flags(flags)
        , _connectionErrorText(translations::toString(AppTranslates::errorConnection))
        , _unknownErrorText(translations::toString(AppTranslates::errorUnknown))
        , _failedRequestReporter(
              FailedRequestInterceptor::Capture::Small, FailedRequestInterceptor::Capture::Small)
    {
        if (!_flags.isShowDefaultErrors)
            return;
        // The rules belong to this state, so they never outlive it.
        this->appendRule(
            this->networkErrorExecutors,
            [this](const AnyError& error) {
                _debugMessage = error.toString();
                this->displayError(_connectionErrorText);
            },
            true);
        this->appendRule(
            this->apiErrorExecutors,
            [this](const RequestException& error) {
                _debugMessage = error.toString();
                this->displayError(error.displayText());
            },
            true);
        this->appendRule(
            this->unhandledErrorExecutors,
            [this](const AnyError& error) {
                _debugMessage = error.toString();
                this->displayError(_unknownErrorText);
            },
            true);
        this->setDisplayErrorFunction([this](const std::optional<QString>& text) {
            if (text)
                requestpolicy::showErrorAlert(*text, _debugMessage);
        });
    }

    QString debugMessage() const { return _debugMessage; }

protected:
    ResponseDetails<T> catchErrorNetwork(AnyError error) override
    {
        reportException(error.typeName(), error.toString(), error.stackTrace());
        return RequestState<T>::catchErrorNetwork(std::move(error));
    }

    ResponseDetails<T> catchErrorApiHttpException(const HttpClientError& error) override
    {
        _failedRequestReporter.onError(error);
        if (_flags.isAutoCatchTokenError && error.statusCode() == 401 && requestpolicy::isTokenStored()) {
            this->hideProgress();
            this->displayError(translations::toString(AppTranslates::authErrorTitle));
            requestpolicy::forgetLogin();
        }
        return RequestState<T>::catchErrorApiHttpException(error);
    }

    ResponseDetails<T> catchInternalError(AnyError error, const QString& caughtStackTrace) override
    {
        reportException(error.typeName(), error.toString(),
            error.stackTrace().isEmpty() ? caughtStackTrace : error.stackTrace());
        return RequestState<T>::catchInternalError(std::move(error), caughtStackTrace);
    }

private:
    RequestFlags _flags;
    QString _connectionErrorText;
    QString _unknownErrorText;
    FailedRequestInterceptor _failedRequestReporter;
    QString _debugMessage;
};

// The application's request: the generic runner with the application's policy.
template <class T>
class Request : public RequestBase<T> {
public:
    explicit Request(QCoro::Task<T> future, RequestFlags flags = {})
        : RequestBase<T>(std::make_shared<ApplicationRequestState<T>>(std::move(future), flags))
    {
    }

    // The services' convention: the value, or the request's failure (its API error, else its network
    // error, else its other error, else ApiUnknownError with the operation's message). A request the
    // user cancelled fails with RequestSkipped, so the caller is never left waiting.
    QCoro::Task<T> sendForResult(QString failureMessage)
    {
        ResponseDetails<T> details = co_await this->send();
        if (!details.isError)
            co_return std::move(*details.data);
        std::rethrow_exception(details.failure(failureMessage));
    }

    // The technical text of the last handled error, shown in the alert's details.
    QString debugMessage() const
    {
        return static_cast<const ApplicationRequestState<T>&>(this->state()).debugMessage();
    }
};
