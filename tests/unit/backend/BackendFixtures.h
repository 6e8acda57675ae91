#pragma once

// Small fixtures shared by the backend and link tests: a crash reporter that records what it is given,
// a log output that keeps every line, and a settings store in a temporary directory.

#include "AsyncTest.h"
#include "BrandingRegistration.h"
#include "Config.h"
#include "CrashReporter.h"
#include "LogOutput.h"
#include "Logger.h"
#include "ServiceRegistry.h"
#include "ToolsStorage.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace testsupport {

class RecordingCrashReporter : public CrashReporter {
public:
    struct Report {
        QString type; // empty for events
        QString message;
        QString stackTrace;
        QVariantMap extra;
    };

    void captureException(const QString& type, const QString& message, const QString& stackTrace,
        const QVariantMap& extra) override
    {
        reports.append({type, message, stackTrace, extra});
    }
    void captureEvent(const QString& message, Level, const QVariantMap& extra) override
    {
        reports.append({{}, message, {}, extra});
    }

    QList<Report> events() const
    {
        QList<Report> result;
        for (const Report& report : reports) {
            if (report.type.isEmpty())
                result.append(report);
        }
        return result;
    }

    // Every text of every report, nested values included.
    QString allText() const
    {
        QString text;
        for (const Report& report : reports)
            text += report.type + '\n' + report.message + '\n' + report.stackTrace + '\n'
                + flatten(report.extra);
        return text;
    }

    QList<Report> reports;

private:
    static QString flatten(const QVariant& value)
    {
        if (value.userType() == QMetaType::QVariantMap) {
            QString text;
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it)
                text += it.key() + ": " + flatten(it.value()) + '\n';
            return text;
        }
        return value.toString();
    }
};

class CapturedLog : public LogOutput {
public:
    void output(const OutputEvent& event) override { lines.append(event.text()); }
    QString text() const { return lines.join('\n'); }
    bool contains(const QString& fragment) const { return text().contains(fragment); }
    // Whether a line says it after its date and time, whose microseconds may hold any few digits (a PIN
    // looked for in the whole line is found there now and then).
    bool saysAnywhere(const QString& fragment) const
    {
        return std::any_of(lines.cbegin(), lines.cend(),
            [&](const QString& line) { return line.section(QLatin1Char(' '), 2).contains(fragment); });
    }
    QStringList lines;
};

// Replaces the process logger with one that also writes into the returned capture.
inline std::shared_ptr<CapturedLog> captureLog()
{
    auto capture = std::make_shared<CapturedLog>();
    LoggerRegistry::registerLogger(false, {capture});
    return capture;
}

inline std::shared_ptr<RecordingCrashReporter> registerCrashReporter()
{
    auto reporter = std::make_shared<RecordingCrashReporter>();
    ServiceRegistry::instance().registerInstance<CrashReporter>(reporter);
    return reporter;
}

// Registers a settings store kept in the directory (created fresh or reopened) and opens it.
inline ToolsStorage& registerStorage(const QString& directory)
{
    auto storage = std::make_shared<ToolsStorage>(directory + "/settings.ini",
        std::make_unique<CredentialStore>(ToolsStorage::credentialKeys(),
            makeFileCredentialBackend(directory + "/credentials.json"),
            makeFileCredentialBackend(directory + "/credentials-fallback.json")));
    awaitTask(storage->init());
    ServiceRegistry::instance().registerInstance<ToolsStorage>(storage);
    return *storage;
}

inline void registerConfig(DeploymentSettings settings = {})
{
    ServiceRegistry::instance().registerInstance<Config>(
        std::make_shared<ConfigProduct>(std::move(settings)));
}

// The texts requests show come from the translations, which read the (unloaded) build configuration;
// that needs a Config.
inline void registerTranslations()
{
    if (!ServiceRegistry::instance().isRegistered<Config>())
        registerConfig();
    registerBrandingServices();
}

} // namespace testsupport
