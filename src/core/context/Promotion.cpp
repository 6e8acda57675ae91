#include "Promotion.h"

Promotion Promotion::fromJson(const Json& object)
{
    json::requireObject(object, "Promotion");
    return Promotion{
        .name = json::readString(object, "name"),
        .tags = json::readStringList(object, "tags"),
        .imageUrl = json::readString(object, "imageUrl"),
    };
}

Json Promotion::toJson() const
{
    Json result = Json::object();
    result["name"] = name.toStdString();
    result["tags"] = json::fromStringList(tags);
    result["imageUrl"] = imageUrl.toStdString();
    return result;
}
