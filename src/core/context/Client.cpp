/*
 * Converts a guest between JSON and the struct, using the same field names in both directions.
 */
#include "Client.h"

#include "JsonDocument.h"

template <class Node>
Client Client::fromJson(const Node& object)
{
    json::requireObject(object, "Client");
    return Client{
        .name = json::readString(object, "name"),
        .surname = json::readString(object, "surname"),
        .phoneNumber = json::readString(object, "phoneNumber"),
        .cardNumber = json::readString(object, "cardNumber"),
        .imageUrl = json::readString(object, "imageUrl"),
    };
}
// These instantiations supply the code that callers link to, since the template's body is visible
// only here.
template Client Client::fromJson(const Json&);
template Client Client::fromJson(const JsonNode&);

Json Client::toJson() const
{
    Json result = Json::object();
    // Keys are written even for empty text, so the output has the same shape for any guest.
    result["name"] = name.toStdString();
    result["surname"] = surname.toStdString();
    result["phoneNumber"] = phoneNumber.toStdString();
    result["cardNumber"] = cardNumber.toStdString();
    result["imageUrl"] = imageUrl.toStdString();
    return result;
}
