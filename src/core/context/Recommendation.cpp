/*
 * Maps a recommended dish between JSON and its struct; price and weight pass as exact decimals,
 * and the unit of the weight as a text of its own.
 */
#include "Recommendation.h"

#include "JsonDocument.h"

#include "DecimalConverter.h"

template <class Node>
Recommendation Recommendation::fromJson(const Node& object)
{
    json::requireObject(object, "Recommendation");
    // A missing price or weight is read as 0, so afterwards it cannot be told from a 0 that was
    // sent.
    return Recommendation{
        .name = json::readString(object, "name"),
        .tags = json::readStringList(object, "tags"),
        .imageUrl = json::readString(object, "imageUrl"),
        .price = DecimalConverter::read(object, "price"),
        .weight = DecimalConverter::read(object, "weight"),
        .weightType = json::readString(object, "weightType"),
    };
}
template Recommendation Recommendation::fromJson(const Json&);
template Recommendation Recommendation::fromJson(const JsonNode&);

Json Recommendation::toJson() const
{
    // Every key is written whatever its value, so a missing weight comes back out as a zero
    // amount.
    Json result = Json::object();
    result["name"] = name.toStdString();
    result["tags"] = json::fromStringList(tags);
    result["imageUrl"] = imageUrl.toStdString();
    result["price"] = DecimalConverter::toJson(price);
    result["weight"] = DecimalConverter::toJson(weight);
    result["weightType"] = weightType.toStdString();
    return result;
}
