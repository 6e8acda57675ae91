/*
 * Gathers the node's settings from several small files in one folder: KEY=VALUE lines of
 * broker.env give the port and account names, and two further files hold one password each. A file
 * that cannot be opened ends the read with a SettingsError.
 */
#include "BrokerNode.h"

#include "SimSettings.h"

#include <QFile>
#include <QHash>

namespace {
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("cannot read %1 (is the broker running? scripts/broker start)")
                                .arg(path)
                                .toStdString());
    return file.readAll();
}
} // namespace

BrokerNode BrokerNode::read(const QString& directory)
{
    QHash<QByteArray, QString> values;
    for (const QByteArray& line : readFile(directory + QStringLiteral("/broker.env")).split('\n')) {
        // The first '=' splits the line, so "A=b=c" gives key "A" and value "b=c". Lines without a
        // key are skipped, and a repeated key keeps its last value.
        const int equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), QString::fromUtf8(line.mid(equals + 1)).trimmed());
    }
    BrokerNode node;
    node.directory = directory;
    node.port = values.value("GS_BROKER_PORT").toInt();
    node.adminUser = values.value("GS_BROKER_ADMIN_USER");
    node.displayUser = values.value("GS_BROKER_DISPLAY_USER");
    node.adminPassword = QString::fromUtf8(readFile(directory + QStringLiteral("/admin-password"))).trimmed();
    node.displayPassword
        = QString::fromUtf8(readFile(directory + QStringLiteral("/display-password"))).trimmed();
    // toInt() gives 0 for a missing or non-numeric port, so one test covers both.
    if (node.port <= 0 || node.adminUser.isEmpty() || node.displayUser.isEmpty())
        throw SettingsError(QStringLiteral("%1/broker.env is incomplete").arg(directory).toStdString());
    return node;
}
