/*
 * Converts the display's context between JSON and the struct. One template reads both kinds of
 * JSON tree, and fromJsonText parses raw text and passes its root to that template.
 */
#include "AppContext.h"

#include "JsonDocument.h"

template <class Node>
AppContext AppContext::fromJson(const Node& object)
{
    json::requireObject(object, "AppContext");
    return AppContext{
        .terminalId = json::readOptionalString(object, "terminalId"),
        .greetingText = json::readOptionalString(object, "greetingText"),
        .greetingLogoImage = json::readOptionalString(object, "greetingLogoImage"),
        .roundingRule = roundingrule::fromJson(json::find(object, "roundingRule")),
        .greetingPromoImages = json::readStringList(object, "greetingPromoImages"),
        .currentPosScreen = json::readOptionalString(object, "currentPosScreen"),
        .orderOpened = json::readOptionalBool(object, "orderOpened"),
        .order = json::readOptionalObject<Order>(object, "order"),
    };
}
// The template's body is visible only in this file, so callers link to these two instantiations;
// another node type needs its own line here.
template AppContext AppContext::fromJson(const Json&);
template AppContext AppContext::fromJson(const JsonNode&);

AppContext AppContext::fromJsonText(const QByteArray& text)
{
    // The parsed document is a temporary that lives until the full expression ends, so its nodes
    // stay valid while fromJson reads them.
    return fromJson(JsonDocument::parse(text).root());
}

Json AppContext::toJson() const
{
    Json result = Json::object();
    // An unset optional leaves its key out instead of writing null; the rounding rule and the
    // promo images are written in any case.
    if (terminalId)
        result["terminalId"] = terminalId->toStdString();
    if (greetingText)
        result["greetingText"] = greetingText->toStdString();
    if (greetingLogoImage)
        result["greetingLogoImage"] = greetingLogoImage->toStdString();
    result["roundingRule"] = roundingrule::toJson(roundingRule);
    result["greetingPromoImages"] = json::fromStringList(greetingPromoImages);
    if (currentPosScreen)
        result["currentPosScreen"] = currentPosScreen->toStdString();
    if (orderOpened)
        result["orderOpened"] = *orderOpened;
    if (order)
        result["order"] = order->toJson();
    return result;
}
