/*
 * Connects the request runner to the registered services and the log. The registry is asked at
 * each call, so an absent service means no indicator or no toast, not an error.
 */
#include "RequestBaseSupport.h"

#include "Log.h"
#include "ServiceRegistry.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"

namespace requestsupport {

ToolsProgressIndicator* progressIndicator()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<ToolsProgressIndicator>() ? &registry.get<ToolsProgressIndicator>()
                                                           : nullptr;
}

void showToast(const std::optional<QString>& text)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (text && registry.isRegistered<ToolsFlushbar>())
        registry.get<ToolsFlushbar>().showError(*text);
}

void logInternalError(const AnyError& error)
{
    // Without a stack trace the line names the error's type; with one, the trace follows the
    // error's text instead.
    const QString message = error.stackTrace().isEmpty()
        ? QStringLiteral("\nException[%1][\n%2\n]").arg(error.typeName(), error.toString())
        : QStringLiteral("\nException[\n%1\n]\n%2\n").arg(error.toString(), error.stackTrace());
    TaggedLogger::error(QStringLiteral("RequestBase catchInternalError"), message);
}

} // namespace requestsupport
