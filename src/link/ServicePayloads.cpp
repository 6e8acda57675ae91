/*
 * Holds the pairing in memory and mirrors it as JSON under one storage key: init reads the copy
 * back, and setData, which clear also goes through, writes both.
 */
#include "ServicePayloads.h"

#include "JsonRequired.h"
#include "Log.h"
#include "ServiceRegistry.h"
#include "ToolsStorage.h"

void ServicePayloads::init()
{
    ToolsStorage& storage = service<ToolsStorage>();
    const std::optional<QString> stored = storage.getStringNullable(QLatin1String(keyPayload));
    if (!stored)
        return;
    try {
        _data = RootPayload::fromJson(json::parseObject(*stored, "RootPayload"));
    } catch (const std::exception& error) {
        logE(QStringLiteral("Stored pairing cannot be read, the display is not paired"),
            QString::fromUtf8(error.what()));
        // Without the removal, the next start would fail on the same text again.
        storage.remove(QLatin1String(keyPayload));
    }
}

void ServicePayloads::setData(std::optional<RootPayload> root)
{
    logI(QStringLiteral("Вызван ") + (root ? json::dump(root->toJson()) : QStringLiteral("null")));
    // The moved-from root must not be used below, so the stored JSON is made from _data.
    _data = std::move(root);
    ToolsStorage& storage = service<ToolsStorage>();
    if (_data)
        storage.putString(QLatin1String(keyPayload), json::dump(_data->toJson()));
    else
        storage.remove(QLatin1String(keyPayload));
}

void ServicePayloads::clear()
{
    setData(std::nullopt);
}
