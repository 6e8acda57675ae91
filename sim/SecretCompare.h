#pragma once

#include <QByteArray>
#include <QString>

// Compares a presented credential with the expected one in time that does not depend on where they
// differ. An empty expected value never matches: an unset credential locks the endpoint.
bool sameSecret(const QByteArray& presented, const QByteArray& expected);
inline bool sameSecret(const QString& presented, const QString& expected)
{
    return sameSecret(presented.toUtf8(), expected.toUtf8());
}
