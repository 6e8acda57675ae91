/*
 * Turns a broker account into JSON and derives changed accounts from it.
 */
#include "BrokerAccount.h"

Json BrokerAccount::toJson() const
{
    return Json{{"user", user.toStdString()}, {"password", password.toStdString()},
        {"vhost", vhost.toStdString()}, {"host", host.toStdString()}, {"port", port.toStdString()}};
}

BrokerAccount BrokerAccount::withOverrides(const Json& json) const
{
    json::requireObject(json, "broker");
    // Works on a copy: this account stays as it is, and each field the object leaves out keeps its
    // present value.
    BrokerAccount account = *this;
    account.host = json::readString(json, "host", host);
    account.port = json::readString(json, "port", port);
    account.user = json::readString(json, "user", user);
    account.password = json::readString(json, "password", password);
    account.vhost = json::readString(json, "vhost", vhost);
    return account;
}
