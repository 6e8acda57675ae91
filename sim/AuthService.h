#pragma once

#include "Router.h"

class TokenStore;

// The OpenID Connect token endpoint: password grant of the display's technical account only.
class AuthService {
public:
    AuthService(TokenStore& tokens, QString accountPassword);

    void registerRoutes(Router& router);

private:
    HttpReply token(const HttpRequest& request, const Router::Params& params);

    TokenStore& _tokens;
    QString _accountPassword;
};
