/*
 * Prepares ToolsStorage, which must already be registered in the service registry.
 */
#include "AppSupport.h"

#include "ServiceRegistry.h"
#include "ToolsStorage.h"

QCoro::Task<> AppSupport::init()
{
    co_await service<ToolsStorage>().init();
}
