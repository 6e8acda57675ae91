#pragma once

#include "HttpInterceptor.h"

#include <functional>

// Lets a client adjust every request before it is sent (for example add the bearer token).
class RequestConfigureInterceptor : public HttpInterceptor {
public:
    using Configure = std::function<void(RequestOptions&)>;

    explicit RequestConfigureInterceptor(Configure configure) : _configure(std::move(configure)) { }

    QCoro::Task<RequestOptions> onRequest(RequestOptions options) override
    {
        if (_configure)
            _configure(options);
        co_return options;
    }

private:
    Configure _configure;
};
