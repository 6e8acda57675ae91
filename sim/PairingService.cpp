/*
 * Issues short-lived pairing codes and answers a code with the payload stored for it. Issuing
 * builds the payload from the default terminal profile plus the overrides in the request and
 * stores it with its expiry time; the bearer-protected route then looks it up. A lookup does not
 * use the code up, so it can be read again until it expires.
 */
#include "PairingService.h"

#include "BearerGuard.h"

#include <QRandomGenerator>

namespace {
constexpr qint64 defaultLifetimeSeconds = 600;
} // namespace

// Both arguments are kept as references and must outlive the service.
PairingService::PairingService(const TokenStore& tokens, const PosTerminalProfile& pos)
    : _tokens(tokens), _pos(pos)
{
}

void PairingService::registerRoutes(Router& router)
{
    router.add("GET", QStringLiteral("/api/v1/payload/{code}"),
        withBearer(_tokens, [this](const HttpRequest&, const Router::Params& params) {
            return payload(params.value(QStringLiteral("code")));
        }));
}

qint64 PairingService::secondsLeft(const Code& code)
{
    // Part seconds are cut off, so a code with 0.9 seconds left counts as 0 and is already treated
    // as expired. The steady clock keeps changes to the system time from moving the expiry.
    return std::chrono::duration_cast<std::chrono::seconds>(code.expiresAt - Clock::now()).count();
}

HttpReply PairingService::payload(const QString& code) const
{
    const auto it = _codes.constFind(code);
    if (it == _codes.constEnd() || secondsLeft(*it) <= 0)
        return HttpReply::serviceError(404, "payload_not_found", QStringLiteral("Payload not found"));
    return HttpReply::json(200, Json{{"seconds_left", secondsLeft(*it)}, {"payload", it->payload}});
}

QString PairingService::newCode() const
{
    for (;;) {
        // The upper bound is exclusive, so codes run from 100000 to 999999 and have six digits.
        const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
        if (!_codes.contains(code))
            return code;
    }
}

Json PairingService::issueCode(const Json& request)
{
    if (!request.is_object())
        throw BadRequest("a pairing code request is a JSON object");
    const QString code = json::readString(request, "code", newCode());
    if (code.isEmpty())
        throw BadRequest("`code` must not be empty");
    const qint64 lifetime = json::readTruncatedInt(request, "lifetime_s", defaultLifetimeSeconds);
    if (lifetime <= 0)
        throw BadRequest("`lifetime_s` must be positive");
    // Expired codes are removed only when a new one is issued; until then the lookup has to check
    // the time itself.
    _codes.removeIf([](const auto& entry) { return secondsLeft(entry.value()) <= 0; });
    const Code issued{
        _pos.withOverrides(request).pairingPayload(), Clock::now() + std::chrono::seconds(lifetime)};
    // A code named in the request that is still in use gets the new payload and expiry in place of
    // the old ones.
    _codes.insert(code, issued);
    return Json{{"code", code.toStdString()}, {"seconds_left", lifetime}, {"payload", issued.payload}};
}

void PairingService::clear()
{
    _codes.clear();
}
