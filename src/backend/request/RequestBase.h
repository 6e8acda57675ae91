#pragma once

#include "ErrorExecutor.h"
#include "HttpClientError.h"
#include "PendingOperation.h"
#include "RequestBaseSupport.h"
#include "RequestExceptionMapper.h"
#include "ResponseDetails.h"
#include "ToolsProgressIndicator.h"

#include "CrashReporter.h"

#include <QList>

#include <functional>
#include <memory>

// Runs one backend operation and sorts its outcome into a result, a network error, an API error or
// another error; runs the callbacks and error rules registered for it; optionally shows the shared
// progress indicator meanwhile; and shows an error text where no rule did.
//
// The operation starts when the request is created. The request must outlive every send (keep it in
// the calling coroutine), and it may be sent again: each send sees the operation's one outcome.
template <class T>
class RequestBase {
public:
    using DisplayErrorFunction = std::function<void(const std::optional<QString>&)>;
    using FinishCallback = std::function<void(const ResponseDetails<T>&)>;

    RequestBase(std::unique_ptr<RequestExceptionMapperBase> mapper, QCoro::Task<T> future)
        : _operation(std::move(future))
        , _mapper(std::move(mapper))
        , _displayErrorFunction(&requestsupport::showToast)
    {
    }
    virtual ~RequestBase() = default;
    RequestBase(const RequestBase&) = delete;
    RequestBase& operator=(const RequestBase&) = delete;

    // Shows the progress indicator while the request runs; the user may dismiss it, which cancels.
    RequestBase& withProgressDialog()
    {
        _withProgress = true;
        _isProgressCancelable = true;
        return *this;
    }

    RequestBase& onResponse(std::function<void(const T&)> callback)
    {
        return append(_responseCallbacks, callback);
    }
    RequestBase& onFinish(FinishCallback callback) { return append(_finishCallbacks, callback); }
    RequestBase& onFinishWithError(FinishCallback callback)
    {
        return append(_finishWithErrorCallbacks, callback);
    }
    RequestBase& onShowProgress(std::function<void()> callback)
    {
        return append(_onShowProgressCallbacks, callback);
    }
    RequestBase& onHideProgress(std::function<void()> callback)
    {
        return append(_onHideProgressCallbacks, callback);
    }

    RequestBase& onErrorApi(std::function<void(const RequestException&)> handler, ErrorCriteria criteria = {})
    {
        _apiErrorExecutors.append({std::move(criteria), {}, false, std::move(handler)});
        return *this;
    }
    RequestBase& onErrorNetwork(std::function<void(const AnyError&)> handler)
    {
        return appendRule(_networkErrorExecutors, std::move(handler), false);
    }
    RequestBase& onErrorUnhandled(std::function<void(const AnyError&)> handler)
    {
        return appendRule(_unhandledErrorExecutors, std::move(handler), false);
    }
    RequestBase& onErrorApiDefault(std::function<void(const RequestException&)> handler)
    {
        return appendRule(_apiErrorExecutors, std::move(handler), true);
    }
    RequestBase& onErrorNetworkDefault(std::function<void(const AnyError&)> handler)
    {
        return appendRule(_networkErrorExecutors, std::move(handler), true);
    }
    RequestBase& onErrorUnhandledDefault(std::function<void(const AnyError&)> handler)
    {
        return appendRule(_unhandledErrorExecutors, std::move(handler), true);
    }

    // Waits for the operation and handles its outcome. Never throws for a failure of the operation.
    QCoro::Task<ResponseDetails<T>> send()
    {
        _isSkipped = false;
        _isErrorDisplayed = false;
        if (_withProgress)
            showProgress();
        ResponseDetails<T> details = co_await execute();
        if (_isSkipped)
            co_return ResponseDetails<T>::unknown(AnyError::of(RequestSkipped()));
        hideProgress();
        notifyCallbacks(details);
        co_return details;
    }

    // Ends the request as skipped: no callbacks run when the operation completes.
    void cancel()
    {
        hideProgress();
        _isSkipped = true;
    }

    void showProgress()
    {
        hideProgress();
        ToolsProgressIndicator* indicator = requestsupport::progressIndicator();
        if (_withProgress && indicator) {
            const std::weak_ptr<char> alive = _alive;
            _progressKey = indicator->show(_isProgressCancelable, [this, alive] {
                if (alive.lock())
                    cancel();
            });
        }
        runAll(_onShowProgressCallbacks);
    }

    void hideProgress()
    {
        if (_progressKey) {
            if (ToolsProgressIndicator* indicator = requestsupport::progressIndicator())
                indicator->hide(*_progressKey);
            _progressKey.reset();
        }
        runAll(_onHideProgressCallbacks);
    }

    void displayError(const std::optional<QString>& text)
    {
        _isErrorDisplayed = true;
        _displayErrorFunction(text);
    }

    bool isSkipped() const { return _isSkipped; }

protected:
    void setDisplayErrorFunction(DisplayErrorFunction function)
    {
        _displayErrorFunction = std::move(function);
    }

    virtual ResponseDetails<T> catchErrorNetwork(AnyError error)
    {
        return ResponseDetails<T>::network(std::move(error));
    }

    virtual ResponseDetails<T> catchErrorApiHttpException(const HttpClientError& error)
    {
        return ResponseDetails<T>::api(_mapper->instanceException(*error.response()));
    }

    virtual ResponseDetails<T> catchInternalError(AnyError error, const QString& caughtStackTrace)
    {
        Q_UNUSED(caughtStackTrace)
        requestsupport::logInternalError(error);
        return ResponseDetails<T>::unknown(std::move(error));
    }

private:
    template <class List, class Callback>
    RequestBase& append(List& list, Callback callback)
    {
        list.append(std::move(callback));
        return *this;
    }

    template <class E>
    RequestBase& appendRule(
        QList<ErrorExecutor<E>>& list, std::function<void(const E&)> handler, bool isDefault)
    {
        list.append({{}, {}, isDefault, std::move(handler)});
        return *this;
    }

    static void runAll(const QList<std::function<void()>>& callbacks)
    {
        for (const auto& callback : callbacks)
            callback();
    }

    // Turns a failure while handling the outcome into the outcome itself.
    template <class F>
    ResponseDetails<T> guarded(F handle)
    {
        try {
            return handle();
        } catch (...) {
            return catchInternalError(AnyError::current(), currentStackTrace());
        }
    }

    QCoro::Task<ResponseDetails<T>> execute()
    {
        std::optional<T> value;
        std::optional<ResponseDetails<T>> failure;
        try {
            value.emplace(co_await _operation.result());
        } catch (const ResponseDetails<T>& thrown) {
            failure = thrown;
        } catch (const RequestException& error) {
            failure = ResponseDetails<T>::api(error);
        } catch (const HttpClientError& error) {
            failure = error.response() ? guarded([&] { return catchErrorApiHttpException(error); })
                                       : guarded([&] { return catchErrorNetwork(AnyError::current()); });
        } catch (...) {
            failure = guarded([&] { return catchErrorNetwork(AnyError::current()); });
        }
        if (failure)
            co_return std::move(*failure);
        co_return guarded([&] { return ResponseDetails<T>::result(std::move(*value)); });
    }

    void notifyCallbacks(const ResponseDetails<T>& details)
    {
        if (!details.isError) {
            callOnResponse(*details.data);
        } else if (details.networkError) {
            if (!callOnErrorNetwork(*details.networkError))
                callOnErrorUnhandled(*details.networkError);
        } else if (details.apiError) {
            if (!callOnErrorApi(*details.apiError))
                callOnErrorUnhandled(AnyError::of(*details.apiError));
        } else if (details.unknownError) {
            callOnErrorUnhandled(*details.unknownError);
        }
        if (!_isErrorDisplayed)
            displayError(std::nullopt);
        if (details.isError)
            callOnFinishWithError(details);
        callOnFinish(details);
    }

    bool callOnResponse(const T& value)
    {
        for (const auto& callback : _responseCallbacks)
            callback(value);
        return !_responseCallbacks.isEmpty();
    }
    void callOnFinish(const ResponseDetails<T>& details)
    {
        for (const auto& callback : _finishCallbacks)
            callback(details);
    }
    void callOnFinishWithError(const ResponseDetails<T>& details)
    {
        for (const auto& callback : _finishWithErrorCallbacks)
            callback(details);
    }

    bool callOnErrorApi(const RequestException& error)
    {
        return callRules(error, _apiErrorExecutors, error.statusCode());
    }
    bool callOnErrorNetwork(const AnyError& error)
    {
        return callRules(error, _networkErrorExecutors, std::nullopt);
    }
    bool callOnErrorUnhandled(const AnyError& error)
    {
        const RequestException* apiError = error.as<RequestException>();
        return callRules(error, _unhandledErrorExecutors,
            apiError ? std::optional<int>(apiError->statusCode()) : std::nullopt);
    }

    // The non-default rules; only when none matched, the default ones.
    template <class E>
    static bool callRules(const E& error, const QList<ErrorExecutor<E>>& rules, std::optional<int> statusCode)
    {
        return callOnErrorWithFlagCheck(error, rules, false, statusCode)
            || callOnErrorWithFlagCheck(error, rules, true, statusCode);
    }

    // Runs every rule of the given kind (default or not) whose status code, if it names one, is the
    // error's. Returns whether any ran.
    template <class E>
    static bool callOnErrorWithFlagCheck(
        const E& error, const QList<ErrorExecutor<E>>& rules, bool isDefault, std::optional<int> statusCode)
    {
        bool matched = false;
        for (const ErrorExecutor<E>& rule : rules) {
            if (rule.isDefault != isDefault)
                continue;
            if (statusCode && rule.criteria.forCode && *rule.criteria.forCode != *statusCode)
                continue;
            rule.handler(error);
            matched = true;
        }
        return matched;
    }

    PendingOperation<T> _operation;
    std::unique_ptr<RequestExceptionMapperBase> _mapper;
    bool _isSkipped = false;
    bool _withProgress = false;
    bool _isProgressCancelable = false;
    std::optional<int> _progressKey;
    DisplayErrorFunction _displayErrorFunction;
    bool _isErrorDisplayed = false;
    // Lets the progress indicator's cancel action tell whether this request still exists.
    std::shared_ptr<char> _alive = std::make_shared<char>();
    QList<std::function<void()>> _onShowProgressCallbacks;
    QList<std::function<void()>> _onHideProgressCallbacks;
    QList<std::function<void(const T&)>> _responseCallbacks;
    QList<FinishCallback> _finishCallbacks;
    QList<FinishCallback> _finishWithErrorCallbacks;
    QList<ErrorExecutor<AnyError>> _networkErrorExecutors;
    QList<ErrorExecutor<RequestException>> _apiErrorExecutors;
    QList<ErrorExecutor<AnyError>> _unhandledErrorExecutors;
};
