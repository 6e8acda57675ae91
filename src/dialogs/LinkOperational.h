#pragma once

// Whether the terminal link works end to end: a connect answer is held, the broker listener is up and
// a display context has arrived. The terminal session registers itself in the service registry under
// this interface; until it does, the link counts as not operational.
class LinkOperational {
public:
    virtual ~LinkOperational() = default;
    virtual bool isOperational() const = 0;
};
