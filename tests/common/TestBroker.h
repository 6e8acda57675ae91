#pragma once

// The private RabbitMQ node of a test run (scripts/broker; the CTest fixture "broker" starts it before the
// tests that need it and stops it afterwards). Tests find it through GUEST_SCREEN_BROKER_DIR, which names
// the node's folder: broker.env there holds its port, admin-password and display-password the passwords
// of its two accounts, rabbitmqctl a wrapper for management commands.

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class TestBroker {
public:
    static constexpr auto adminUser = "gs-admin";
    static constexpr auto displayUser = "guest-screen-app";

    static QString directory() { return qEnvironmentVariable("GUEST_SCREEN_BROKER_DIR"); }

    // Whether the node runs; when not, why (for QSKIP or a failure message).
    static bool isRunning(QString* why = nullptr)
    {
        if (directory().isEmpty()) {
            if (why)
                *why = QStringLiteral(
                    "GUEST_SCREEN_BROKER_DIR is not set (run through ctest: fixture broker)");
            return false;
        }
        if (port() == 0) {
            if (why)
                *why
                    = QStringLiteral("no broker runs in %1 (scripts/broker --dir %1 start)").arg(directory());
            return false;
        }
        return true;
    }

    static int port() { return environment().value(QStringLiteral("GS_BROKER_PORT")).toInt(); }
    static QString adminPassword() { return readText(QStringLiteral("admin-password")); }
    static QString displayPassword() { return readText(QStringLiteral("display-password")); }

    // Runs rabbitmqctl against the node (slow: seconds); its standard output, or an empty text on failure.
    static QString ctl(const QStringList& arguments, bool* ok = nullptr)
    {
        QProcess process;
        process.start(directory() + QStringLiteral("/rabbitmqctl"), arguments);
        const bool finished = process.waitForFinished(90000);
        const bool succeeded
            = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (ok)
            *ok = succeeded;
        return succeeded ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
    }

    // The connections of the display's account on the node (rabbitmqctl: seconds).
    static int displayConnections()
    {
        const QString listing
            = ctl({QStringLiteral("list_connections"), QStringLiteral("user"), QStringLiteral("--silent")});
        return int(listing.split(QLatin1Char('\n')).filter(QString::fromLatin1(displayUser)).size());
    }

    // Starts stopping and starting the node on the same port with the same data (tens of seconds); the
    // caller keeps its event loop turning until the process ends.
    static void startRestart(QProcess& process)
    {
        process.start(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/scripts/broker"),
            {QStringLiteral("--dir"), directory(), QStringLiteral("restart")});
    }

private:
    static QHash<QString, QString> environment()
    {
        QHash<QString, QString> values;
        QFile file(directory() + QStringLiteral("/broker.env"));
        if (!file.open(QIODevice::ReadOnly))
            return values;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return values;
    }

    static QString readText(const QString& name)
    {
        QFile file(directory() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
};

} // namespace testsupport
