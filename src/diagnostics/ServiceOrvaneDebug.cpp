/*
 * Reads the debug switches from ToolsStorage on every call and keeps no copy of them; only the
 * forced-off flag lives in the object. Most setters store the value and emit changed themselves.
 * The three slow-request setters go through updateSlowRequests instead, which combines their
 * stored values into the static fields of CompactLogInterceptor and then emits.
 */
#include "ServiceOrvaneDebug.h"

#include "CompactLogInterceptor.h"
#include "Logger.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "ToolsStorage.h"

#include <algorithm>

namespace {
ToolsStorage& storage()
{
    return service<ToolsStorage>();
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}
} // namespace

ServiceOrvaneDebug::ServiceOrvaneDebug(QObject* parent) : QObject(parent) { }

void ServiceOrvaneDebug::init()
{
    // The design service gets a callback and not a value, so it sees the current switch whenever
    // it asks. This object must outlive that use.
    service<ServiceOrvaneDesign>().setUseDefaultConfigSource([this] { return isUseDefaultConfig(); });
    updateSlowRequests();
}

void ServiceOrvaneDebug::setDebugForcedOff(bool value)
{
    // The stored switch is left alone, so clearing the flag brings back the user's choice.
    _debugForcedOff = value;
    emit changed();
}

// The overlay and file-logging switches are read often and without a storage log line.
bool ServiceOrvaneDebug::isDebugEnabled() const
{
    return !_debugForcedOff && storage().getBool(key(keyDebugEnabled), false);
}

void ServiceOrvaneDebug::setDebugEnabled(bool value)
{
    storage().putBool(key(keyDebugEnabled), value);
    emit changed();
}

bool ServiceOrvaneDebug::isUseDefaultConfig() const
{
    return storage().getBool(key(keyUseDefaultConfig));
}

void ServiceOrvaneDebug::setUseDefaultConfig(bool value)
{
    storage().putBool(key(keyUseDefaultConfig), value);
    emit changed();
}

bool ServiceOrvaneDebug::isSavedLogsInFile() const
{
    return storage().getBool(key(keyCachedLogsInFile), false);
}

void ServiceOrvaneDebug::switchSavedLogsInFile()
{
    const bool value = !isSavedLogsInFile();
    storage().putBool(key(keyCachedLogsInFile), value);
    // The logger gets the value just stored, so the running output and the setting agree.
    LoggerRegistry::updateLogger(value);
    emit changed();
}

bool ServiceOrvaneDebug::isSlowRequests() const
{
    return storage().getBool(key(keySlowRequests));
}

void ServiceOrvaneDebug::setSlowRequests(bool value)
{
    storage().putBool(key(keySlowRequests), value);
    updateSlowRequests();
}

QString ServiceOrvaneDebug::getSlowRequestsUrl() const
{
    return storage().getString(key(keySlowRequestsUrl));
}

void ServiceOrvaneDebug::setSlowRequestsUrl(const QString& fragment)
{
    storage().putString(key(keySlowRequestsUrl), fragment);
    updateSlowRequests();
}

QString ServiceOrvaneDebug::getSlowRequestsMs() const
{
    return storage().getString(key(keySlowRequestsMs));
}

void ServiceOrvaneDebug::setSlowRequestsMs(const QString& milliseconds)
{
    storage().putString(key(keySlowRequestsMs), milliseconds);
    updateSlowRequests();
}

void ServiceOrvaneDebug::updateSlowRequests()
{
    bool isNumber = false;
    // Spaces around the number are accepted. An empty text, "1.5" or a number too large for int
    // leaves isNumber false, which turns slowing off; " 250 " gives 250 and "90000" is applied as
    // 60000.
    const int milliseconds = getSlowRequestsMs().trimmed().toInt(&isNumber);
    const QString fragment = getSlowRequestsUrl();
    if (isSlowRequests() && !fragment.isEmpty() && isNumber && milliseconds > 0) {
        CompactLogInterceptor::slowRequestsUrl = fragment;
        CompactLogInterceptor::slowRequestsMs = std::min(milliseconds, maxSlowRequestsMs);
    } else {
        // Both fields are reset together, so no earlier fragment or delay stays in force after one
        // setting becomes unusable.
        CompactLogInterceptor::slowRequestsUrl.clear();
        CompactLogInterceptor::slowRequestsMs = 0;
    }
    emit changed();
}

int ServiceOrvaneDebug::slowRequestsDelayMs() const
{
    // Reports what is applied, not what is typed: for a stored "90000" this is 60000 while
    // getSlowRequestsMs still returns "90000".
    return CompactLogInterceptor::slowRequestsUrl.isEmpty() ? 0 : CompactLogInterceptor::slowRequestsMs;
}
