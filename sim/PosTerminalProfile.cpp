/*
 * Fills a terminal profile from JSON and turns it back into the nested pairing payload. Loading a
 * file and applying overrides share one reading routine, which starts from the values already in
 * the profile: the defaults in the first case, a copy of the existing profile in the second.
 */
#include "PosTerminalProfile.h"

namespace {
void readString(const Json& object, const char* key, QString& target)
{
    // The current value goes in as the fallback, which is what lets an override name only some of
    // the keys.
    target = json::readString(object, key, target);
}

const Json& section(const Json& json, const char* key)
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const Json empty = Json::object();
    const Json* value = json::find(json, key);
    if (!value)
        return empty;
    json::requireObject(*value, key);
    return *value;
}
} // namespace

void PosTerminalProfile::read(const Json& json)
{
    json::requireObject(json, "profile");
    readString(json, "terminal_id", terminalId);
    readString(json, "component_name", componentName);
    readString(section(json, "terminal"), "id", terminalIdInPos);
    readString(section(json, "terminal"), "name", terminalName);
    readString(section(json, "terminal_group"), "id", groupId);
    readString(section(json, "terminal_group"), "name", groupName);
    readString(section(json, "restaurant"), "name", restaurantName);
    readString(section(json, "restaurant"), "company_name", companyName);
    readString(section(json, "restaurant"), "address", address);
}

PosTerminalProfile PosTerminalProfile::fromJson(const Json& json)
{
    PosTerminalProfile profile;
    profile.read(json);
    // Read here and not in the shared routine, so overrides leave the display configuration as it
    // was.
    if (const Json* config = json::find(json, "display_config")) {
        json::requireObject(*config, "display_config");
        profile.displayConfig = *config;
    }
    return profile;
}

PosTerminalProfile PosTerminalProfile::withOverrides(const Json& json) const
{
    PosTerminalProfile profile = *this;
    profile.read(json);
    return profile;
}

Json PosTerminalProfile::pairingPayload() const
{
    auto text = [](const QString& value) { return value.toStdString(); };
    return Json{{"connection", {{"terminal_id", text(terminalId)}, {"component_name", text(componentName)}}},
        {"terminal_info",
            {{"terminal", {{"id", text(terminalIdInPos)}, {"name", text(terminalName)}}},
                {"terminal_group", {{"id", text(groupId)}, {"name", text(groupName)}}},
                {"restaurant",
                    {{"name", text(restaurantName)}, {"company_name", text(companyName)},
                        {"address", text(address)}}}}}};
}
