/*
 * Turns the command line into a pairing payload and stores it through ServicePayloads; parsing is
 * separate from applying, so arguments can be checked without changing the pairing.
 */
#include "StartArguments.h"

#include "Log.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"

std::optional<PayloadData> StartArguments::tryParsePayloadData(const QStringList& args)
{
    logI(
        QStringLiteral("tryParsePayloadData in args [") + args.join(QStringLiteral(", ")) + QLatin1Char(']'));
    if (args.isEmpty()) {
        logI(QStringLiteral("Args is empty skip"));
        return std::nullopt;
    }
    try {
        // A single space rejoins what the shell split: {"a": and 1} become {"a": 1}.
        const Json object = json::parse(args.join(QLatin1Char(' ')));
        json::requireObject(object, "payload");
        logI(QStringLiteral("step1 json ") + json::dump(object));
        PayloadData payload = PayloadData::fromJson(object);
        logI(QStringLiteral("step2 payload ") + json::dump(object));
        return payload;
    } catch (const std::exception& error) {
        logE(QStringLiteral("Error parse args"), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

std::optional<PayloadData> StartArguments::applyPayloadData(const QStringList& args)
{
    std::optional<PayloadData> payload = tryParsePayloadData(args);
    if (payload)
        service<ServicePayloads>().setData(RootPayload{{}, 1, *payload});
    // Assigned even when parsing failed: the stored pairing then stays, but an earlier applied
    // payload is forgotten.
    _applied = payload;
    return payload;
}
