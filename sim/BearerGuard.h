#pragma once

#include "Router.h"

class TokenStore;

// Wraps a handler of a bearer-protected endpoint: without a valid token issued by the token endpoint
// the call gets 401 and the handler does not run.
Router::Handler withBearer(const TokenStore& tokens, Router::Handler handler);
