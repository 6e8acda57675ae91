#pragma once

#include "RequestState.h"

#include <memory>

// Runs one backend operation and sorts its outcome into a result, a network error, an API error or
// another error; runs the callbacks and error rules registered for it; optionally shows the shared
// progress indicator meanwhile; and shows an error text where no rule did.
//
// The operation starts when the request is created. It may be sent again: each send sees the
// operation's one outcome. A send keeps what it needs alive, so the caller may let the request go
// while the send runs.
template <class T>
class RequestBase {
public:
    using State = RequestState<T>;
    using DisplayErrorFunction = typename State::DisplayErrorFunction;
    using FinishCallback = typename State::FinishCallback;

    RequestBase(std::unique_ptr<RequestExceptionMapperBase> mapper, QCoro::Task<T> future)
        : RequestBase(std::make_shared<State>(std::move(mapper), std::move(future)))
    {
    }
    virtual ~RequestBase() = default;
    RequestBase(const RequestBase&) = delete;
    RequestBase& operator=(const RequestBase&) = delete;

    // Shows the progress indicator while the request runs; the user may dismiss it, which cancels.
    RequestBase& withProgressDialog()
    {
        _state->withProgressDialog();
        return *this;
    }

    RequestBase& onResponse(std::function<void(const T&)> callback)
    {
        return append(_state->responseCallbacks, std::move(callback));
    }
    RequestBase& onFinish(FinishCallback callback)
    {
        return append(_state->finishCallbacks, std::move(callback));
    }
    RequestBase& onFinishWithError(FinishCallback callback)
    {
        return append(_state->finishWithErrorCallbacks, std::move(callback));
    }
    RequestBase& onShowProgress(std::function<void()> callback)
    {
        return append(_state->onShowProgressCallbacks, std::move(callback));
    }
    RequestBase& onHideProgress(std::function<void()> callback)
    {
        return append(_state->onHideProgressCallbacks, std::move(callback));
    }

    RequestBase& onErrorApi(std::function<void(const RequestException&)> handler, ErrorCriteria criteria = {})
    {
        State::appendRule(_state->apiErrorExecutors, std::move(handler), false, std::move(criteria));
        return *this;
    }
    RequestBase& onErrorNetwork(std::function<void(const AnyError&)> handler)
    {
        State::appendRule(_state->networkErrorExecutors, std::move(handler), false);
        return *this;
    }
    RequestBase& onErrorUnhandled(std::function<void(const AnyError&)> handler)
    {
        State::appendRule(_state->unhandledErrorExecutors, std::move(handler), false);
        return *this;
    }
    RequestBase& onErrorApiDefault(std::function<void(const RequestException&)> handler)
    {
        State::appendRule(_state->apiErrorExecutors, std::move(handler), true);
        return *this;
    }
    RequestBase& onErrorNetworkDefault(std::function<void(const AnyError&)> handler)
    {
        State::appendRule(_state->networkErrorExecutors, std::move(handler), true);
        return *this;
    }
    RequestBase& onErrorUnhandledDefault(std::function<void(const AnyError&)> handler)
    {
        State::appendRule(_state->unhandledErrorExecutors, std::move(handler), true);
        return *this;
    }

    // Waits for the operation and handles its outcome. Never throws for a failure of the operation.
    QCoro::Task<ResponseDetails<T>> send() { return State::send(_state); }

    // Ends the request as skipped: no callbacks run when the operation completes.
    void cancel() { _state->cancel(); }
    void showProgress() { _state->showProgress(); }
    void hideProgress() { _state->hideProgress(); }
    void displayError(const std::optional<QString>& text) { _state->displayError(text); }
    bool isSkipped() const { return _state->isSkipped(); }

protected:
    // A derived request brings its own state, which carries its policy.
    explicit RequestBase(std::shared_ptr<State> state) : _state(std::move(state)) { }

    void setDisplayErrorFunction(DisplayErrorFunction function)
    {
        _state->setDisplayErrorFunction(std::move(function));
    }

    State& state() const { return *_state; }

private:
    template <class List, class Callback>
    RequestBase& append(List& list, Callback callback)
    {
        list.append(std::move(callback));
        return *this;
    }

    std::shared_ptr<State> _state;
};
