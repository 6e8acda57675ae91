#include "TokenStore.h"

#include "SecretMask.h"

#include <QRandomGenerator>
#include <QUuid>

#include <array>

namespace {
QString randomToken()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
constexpr int refreshLifetimeSeconds = 1800;
} // namespace

TokenStore::TokenStore(std::chrono::seconds lifetime) : _lifetime(lifetime) { }

Json TokenStore::issue()
{
    forgetExpired();
    const QString access = randomToken();
    SecretMask::add(access);
    _expiryByToken.insert(access, Clock::now() + _lifetime);
    // Only the password grant exists: the refresh token is part of the record but never accepted.
    return Json{{"access_token", access.toStdString()}, {"expires_in", _lifetime.count()},
        {"refresh_expires_in", refreshLifetimeSeconds}, {"refresh_token", randomToken().toStdString()},
        {"token_type", "Bearer"}, {"not-before-policy", 0},
        {"session_state", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
        {"scope", "profile email"}};
}

bool TokenStore::isValid(const QString& accessToken) const
{
    const auto it = _expiryByToken.constFind(accessToken);
    return it != _expiryByToken.constEnd() && Clock::now() < *it;
}

void TokenStore::expireAll()
{
    for (const QString& token : _expiryByToken.keys())
        SecretMask::remove(token);
    _expiryByToken.clear();
}

// A token that no longer works leaves the log mask too, so the mask does not grow without end.
void TokenStore::forgetExpired()
{
    const auto now = Clock::now();
    _expiryByToken.removeIf([now](const auto& entry) {
        if (entry.value() > now)
            return false;
        SecretMask::remove(entry.key());
        return true;
    });
}
