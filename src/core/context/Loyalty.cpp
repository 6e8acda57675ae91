/*
 * Reads the loyalty block of an order from either JSON form and writes it back as one object.
 * Reading first makes sure the node is an object, then fills the struct field by field, with the
 * two lists going through the shared list helpers. Writing emits every key, also for empty texts
 * and zeros, under the names the reader looks up, so a new field has to be added to both
 * functions.
 */
#include "Loyalty.h"

#include "DecimalConverter.h"
#include "JsonDocument.h"

template <class Node>
Loyalty Loyalty::fromJson(const Node& object)
{
    json::requireObject(object, "Loyalty");
    // The initializers must follow the member order of the struct, and they run in that order, so
    // the first unreadable field is the one reported.
    return Loyalty{
        .recommendations = json::readObjectList<Recommendation>(object, "recommendations"),
        .promotions = json::readObjectList<Promotion>(object, "promotions"),
        .anonymousGreetingText = json::readString(object, "anonymousGreetingText"),
        .anonymousLoyaltyText = json::readString(object, "anonymousLoyaltyText"),
        .anonymousQrData = json::readString(object, "anonymousQrData"),
        .clientGreetingMessage = json::readString(object, "clientGreetingMessage"),
        .clientPointsTotal = json::readTruncatedInt(object, "clientPointsTotal"),
        .clientPointsAvailable = json::readTruncatedInt(object, "clientPointsAvailable"),
        .orderPointsSpent = DecimalConverter::readDouble(object, "orderPointsSpent"),
        .orderPointsEarned = json::readTruncatedInt(object, "orderPointsEarned"),
        .promotionsApplied = json::readTruncatedInt(object, "promotionsApplied"),
        .bonusEarnEnabled = json::readBool(object, "bonusEarnEnabled"),
        .loyaltyEnabled = json::readBool(object, "loyaltyEnabled"),
    };
}
// The template's body is in this source file, so both node types have to be instantiated here for
// callers elsewhere to link.
template Loyalty Loyalty::fromJson(const Json&);
template Loyalty Loyalty::fromJson(const JsonNode&);

Json Loyalty::toJson() const
{
    Json result = Json::object();
    result["recommendations"] = json::toJsonList(recommendations);
    result["promotions"] = json::toJsonList(promotions);
    result["anonymousGreetingText"] = anonymousGreetingText.toStdString();
    result["anonymousLoyaltyText"] = anonymousLoyaltyText.toStdString();
    result["anonymousQrData"] = anonymousQrData.toStdString();
    result["clientGreetingMessage"] = clientGreetingMessage.toStdString();
    result["clientPointsTotal"] = clientPointsTotal;
    result["clientPointsAvailable"] = clientPointsAvailable;
    // A double, so it is written as a JSON number and not as the text DecimalConverter makes of
    // money.
    result["orderPointsSpent"] = orderPointsSpent;
    result["orderPointsEarned"] = orderPointsEarned;
    result["promotionsApplied"] = promotionsApplied;
    result["bonusEarnEnabled"] = bonusEarnEnabled;
    result["loyaltyEnabled"] = loyaltyEnabled;
    return result;
}
