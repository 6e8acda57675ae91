#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <optional>

// The name the display reports about itself to the terminals service. The product reads no name from
// the platform: it is the stored "ServiceDevice.keyDeviceName" when one was put there, else "".
class ServiceDevice {
public:
    static constexpr auto keyDeviceName = "ServiceDevice.keyDeviceName";

    void init();
    // Never absent; callers that ask while the lookup runs share it.
    QCoro::Task<QString> getDeviceName();

private:
    static QFuture<QString> lookUpDeviceName();

    std::optional<QString> _deviceName;
    std::optional<QFuture<QString>> _deviceNameFuture;
};
