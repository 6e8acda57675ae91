#pragma once

#include "AuthData.h"
#include "HttpClient.h"

#include <QCoroTask>

// The identity provider's token endpoint (OpenID Connect, password grant of the technical account).
class AuthRestClient {
public:
    AuthRestClient(QString baseUrl, QString clientId);

    QCoro::Task<AuthData> getToken(QString password, QString realm, QString userName);

private:
    QString _baseUrl;
    QString _clientId;
    std::shared_ptr<HttpClient> _client;
};
