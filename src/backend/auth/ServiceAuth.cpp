/*
 * Keeps the token in memory and in storage in step. init restores the stored record; after that,
 * changes go through setAuthData, which updates the member, the registered secrets and the storage
 * entry together. A fetched token is kept through the same method, and clearing means setting no
 * record.
 */
#include "ServiceAuth.h"

#include "AuthRestClient.h"
#include "Config.h"
#include "JsonRequired.h"
#include "Log.h"
#include "PairingStore.h"
#include "Request.h"
#include "ServiceRegistry.h"
#include "ToolsStorage.h"

void ServiceAuth::init()
{
    ToolsStorage& storage = service<ToolsStorage>();
    const std::optional<QString> stored = storage.getStringNullable(QLatin1String(keyStorageAuthData));
    if (!stored)
        return;
    try {
        _authData = AuthData::fromJson(json::parseObject(*stored, "AuthData"));
    } catch (const std::exception& error) {
        // The assignment was not reached, so no token is held. Removing the record keeps the same
        // failure from returning at the next start.
        logE(QStringLiteral("Stored token cannot be read, it is removed"), QString::fromUtf8(error.what()));
        storage.remove(QLatin1String(keyStorageAuthData));
    }
}

void ServiceAuth::setAuthData(std::optional<AuthData> data)
{
    // The masked form is logged because the new record's secrets are registered only further down.
    logI(QStringLiteral("Вызван ") + (data ? json::dump(data->toMaskedJson()) : QStringLiteral("null")));
    _authData = std::move(data);
    if (_authData)
        _authData->registerSecrets();
    else
        AuthData::forgetSecrets();
    ToolsStorage& storage = service<ToolsStorage>();
    if (_authData)
        storage.putString(QLatin1String(keyStorageAuthData), json::dump(_authData->toJson()));
    else
        storage.remove(QLatin1String(keyStorageAuthData));
}

std::optional<QString> ServiceAuth::bearerHeader() const
{
    if (!_authData)
        return std::nullopt;
    return QStringLiteral("Bearer ") + _authData->accessToken;
}

bool ServiceAuth::isContainsToken() const
{
    // An empty access token with a refresh token "r" still gives true; no record, or both tokens
    // empty, gives false.
    return _authData && (!_authData->accessToken.isEmpty() || !_authData->refreshToken.isEmpty());
}

QCoro::Task<AuthData> ServiceAuth::getNewToken(bool showProgress)
{
    const Config& config = service<Config>();
    Request<AuthData> request(service<AuthRestClient>().getToken(config.deployment().authPassword,
                                  config.authRealm(), config.authUserName()),
        {.isAutoCatchTokenError = false, .isShowDefaultErrors = false});
    if (showProgress)
        request.withProgressDialog();
    // The callback captures this object, which therefore has to outlive the request. The token is
    // stored here, so callers need not do it.
    request.onResponse([this](const AuthData& data) { setAuthData(data); });
    co_return co_await request.sendForResult(QStringLiteral("Failed auth.getToken"));
}

void ServiceAuth::clear()
{
    setAuthData(std::nullopt);
}

void ServiceAuth::clearApp()
{
    clear();
    ServiceRegistry& registry = ServiceRegistry::instance();
    // The store belongs to a higher layer and may not be registered; then only the token is
    // forgotten.
    if (registry.isRegistered<PairingStore>())
        registry.get<PairingStore>().clear();
}
