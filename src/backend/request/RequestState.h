/*
 * Carries a request from its running operation to its callbacks. send resets the per-send flags,
 * opens the progress entry and awaits execute, which turns the operation's value or exception into
 * one ResponseDetails. Unless the send was cancelled meanwhile, notifyCallbacks then picks the
 * error rules by the kind of failure and runs the finish callbacks last. The virtual catch steps
 * run inside execute, so they can show an error before a rule does; _isErrorDisplayed carries that
 * fact forward.
 */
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
#include <type_traits>

// Everything one request needs while a send runs: the operation, the flags, the callbacks, the error
// rules and the progress entry, with the steps that sort an outcome and hand it on. A running send
// holds this state, so the request object that registered it may go away meanwhile (a dialog may start
// a send and return at once): the send still finishes, runs its callbacks and releases its progress.
//
// A derived request adds its policy by deriving from this state and overriding the catch steps.
template <class T>
class RequestState : public std::enable_shared_from_this<RequestState<T>> {
public:
    using DisplayErrorFunction = std::function<void(const std::optional<QString>&)>;
    using FinishCallback = std::function<void(const ResponseDetails<T>&)>;

    RequestState(std::unique_ptr<RequestExceptionMapperBase> mapper, QCoro::Task<T> future)
        : _operation(std::move(future))
        , _mapper(std::move(mapper))
        , _displayErrorFunction(&requestsupport::showToast)
    {
    }
    virtual ~RequestState() = default;
    // Rules added by a derived state may capture its address, so a copy would hold rules that act
    // on the original.
    RequestState(const RequestState&) = delete;
    RequestState& operator=(const RequestState&) = delete;

    // One send: waits for the operation and handles its outcome. Takes the state by value so that it
    // lives until the send ends. Never throws for a failure of the operation.
    static QCoro::Task<ResponseDetails<T>> send(std::shared_ptr<RequestState> self)
    {
        // Cleared because the state is reused: a cancel made before this point does not skip the
        // new send.
        self->_isSkipped = false;
        self->_isErrorDisplayed = false;
        if (self->_withProgress)
            self->showProgress();
        ResponseDetails<T> details = co_await self->execute();
        // Cancelling does not stop the operation: the send still waits for it, and execute has
        // already run the catch steps. Only here is the outcome dropped; cancel itself hid the
        // progress.
        if (self->_isSkipped)
            co_return ResponseDetails<T>::unknown(AnyError::of(RequestSkipped()));
        self->hideProgress();
        self->notifyCallbacks(details);
        co_return details;
    }

    void cancel()
    {
        hideProgress();
        _isSkipped = true;
    }

    void showProgress()
    {
        // Releases the entry of an earlier show first; overwriting its key would leave nothing to
        // hide it by.
        hideProgress();
        ToolsProgressIndicator* indicator = requestsupport::progressIndicator();
        if (_withProgress && indicator) {
            // The indicator keeps the callback, so a strong pointer there would prolong the
            // state's life. Once the state is gone, a dismissal does nothing.
            const std::weak_ptr<RequestState> weak = this->weak_from_this();
            _progressKey = indicator->show(_isProgressCancelable, [weak] {
                if (const auto state = weak.lock())
                    state->cancel();
            });
        }
        runAll(onShowProgressCallbacks);
    }

    void hideProgress()
    {
        if (_progressKey) {
            if (ToolsProgressIndicator* indicator = requestsupport::progressIndicator())
                indicator->hide(*_progressKey);
            _progressKey.reset();
        }
        // Runs even when no entry was shown, so a callback must cope with a hide that had no show
        // before it.
        runAll(onHideProgressCallbacks);
    }

    void displayError(const std::optional<QString>& text)
    {
        // Set even for an empty text, so notifyCallbacks does not call the display function again.
        _isErrorDisplayed = true;
        _displayErrorFunction(text);
    }

    bool isSkipped() const { return _isSkipped; }

    void setDisplayErrorFunction(DisplayErrorFunction function)
    {
        _displayErrorFunction = std::move(function);
    }

    void withProgressDialog()
    {
        _withProgress = true;
        _isProgressCancelable = true;
    }

    // type_identity_t keeps the handler out of deduction: E comes from the list alone, which lets
    // callers pass a plain lambda.
    template <class E>
    static void appendRule(QList<ErrorExecutor<E>>& list,
        std::type_identity_t<std::function<void(const E&)>> handler, bool isDefault,
        ErrorCriteria criteria = {})
    {
        list.append({std::move(criteria), {}, isDefault, std::move(handler)});
    }

    QList<std::function<void()>> onShowProgressCallbacks;
    QList<std::function<void()>> onHideProgressCallbacks;
    QList<std::function<void(const T&)>> responseCallbacks;
    QList<FinishCallback> finishCallbacks;
    QList<FinishCallback> finishWithErrorCallbacks;
    QList<ErrorExecutor<AnyError>> networkErrorExecutors;
    QList<ErrorExecutor<RequestException>> apiErrorExecutors;
    QList<ErrorExecutor<AnyError>> unhandledErrorExecutors;

protected:
    virtual ResponseDetails<T> catchErrorNetwork(AnyError error)
    {
        return ResponseDetails<T>::network(std::move(error));
    }

    // Needs an error with a response, which is dereferenced here; execute sends the others to
    // catchErrorNetwork.
    virtual ResponseDetails<T> catchErrorApiHttpException(const HttpClientError& error)
    {
        return ResponseDetails<T>::api(_mapper->instanceException(*error.response()));
    }

    // Called from the catch block of guarded, so nothing there converts an exception thrown by an
    // override. The trace is meant for overrides; this version ignores it.
    virtual ResponseDetails<T> catchInternalError(AnyError error, const QString& caughtStackTrace)
    {
        Q_UNUSED(caughtStackTrace)
        requestsupport::logInternalError(error);
        return ResponseDetails<T>::unknown(std::move(error));
    }

private:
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
            // Already mapped, so it bypasses the mapper and the catch step.
            failure = ResponseDetails<T>::api(error);
        } catch (const HttpClientError& error) {
            // The response decides the kind: a 401 answer becomes an API error, a refused
            // connection without an answer a network error.
            failure = error.response() ? guarded([&] { return catchErrorApiHttpException(error); })
                                       : guarded([&] { return catchErrorNetwork(AnyError::current()); });
        } catch (...) {
            // Whatever else the operation throws counts as a network error; the unknown kind is
            // left to failures inside guarded and to skipped sends.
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
            // The unhandled rules are a second chance: a matching network rule, even a default
            // one, keeps them from running.
            if (!callOnErrorNetwork(*details.networkError))
                callOnErrorUnhandled(*details.networkError);
        } else if (details.apiError) {
            if (!callOnErrorApi(*details.apiError))
                callOnErrorUnhandled(AnyError::of(*details.apiError));
        } else if (details.unknownError) {
            callOnErrorUnhandled(*details.unknownError);
        }
        // Reached after a success too, so a display function must accept an empty text.
        if (!_isErrorDisplayed)
            displayError(std::nullopt);
        if (details.isError)
            callOnFinishWithError(details);
        callOnFinish(details);
    }

    bool callOnResponse(const T& value)
    {
        for (const auto& callback : responseCallbacks)
            callback(value);
        return !responseCallbacks.isEmpty();
    }
    void callOnFinish(const ResponseDetails<T>& details)
    {
        for (const auto& callback : finishCallbacks)
            callback(details);
    }
    void callOnFinishWithError(const ResponseDetails<T>& details)
    {
        for (const auto& callback : finishWithErrorCallbacks)
            callback(details);
    }

    bool callOnErrorApi(const RequestException& error)
    {
        return callRules(error, apiErrorExecutors, error.statusCode());
    }
    bool callOnErrorNetwork(const AnyError& error)
    {
        return callRules(error, networkErrorExecutors, std::nullopt);
    }
    bool callOnErrorUnhandled(const AnyError& error)
    {
        // Recovers the status from the wrapped API error, so that forCode still filters at this
        // stage.
        const RequestException* apiError = error.as<RequestException>();
        return callRules(error, unhandledErrorExecutors,
            apiError ? std::optional<int>(apiError->statusCode()) : std::nullopt);
    }

    // The non-default rules; only when none matched, the default ones.
    template <class E>
    static bool callRules(const E& error, const QList<ErrorExecutor<E>>& rules, std::optional<int> statusCode)
    {
        // With a plain rule for 404 and a default rule, a 404 runs only the first, while a 500
        // matches no plain rule and runs the default.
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
            // Filters only when both sides have a code: an error without a status passes every
            // rule, even one that names a code.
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
};
