/*
 * Serves the device name from storage or, when none is stored, from a lookup whose result is kept
 * in memory.
 */
#include "ServiceDevice.h"

#include "Log.h"
#include "ServiceRegistry.h"
#include "ToolsStorage.h"

#include <QCoroFuture>

void ServiceDevice::init()
{
    _deviceName = service<ToolsStorage>().getStringNullable(QLatin1String(keyDeviceName));
    logI(QStringLiteral("Вызван ") + _deviceName.value_or(QStringLiteral("null")));
}

QCoro::Task<QString> ServiceDevice::getDeviceName()
{
    if (_deviceName)
        co_return QString(*_deviceName); // a copy: QCoro moves from an lvalue given to co_return
    // Callers that arrive during a lookup share its future.
    if (!_deviceNameFuture)
        _deviceNameFuture = lookUpDeviceName();
    // A local copy, because the first caller to resume resets the member.
    QFuture<QString> lookup = *_deviceNameFuture;
    const QString name = co_await lookup;
    _deviceName = name;
    _deviceNameFuture.reset();
    co_return name;
}

QFuture<QString> ServiceDevice::lookUpDeviceName()
{
    return QtFuture::makeReadyFuture(QString());
}
