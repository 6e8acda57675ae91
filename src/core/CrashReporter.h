#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// Reports failures to the crash-reporting service. Lower layers call the registered instance; the
// diagnostics layer provides the implementation that speaks to the service.
class CrashReporter {
public:
    enum class Level { Info, Warning, Error, Fatal };

    virtual ~CrashReporter() = default;

    // An error with the stack trace where it was caught (empty when none is known).
    virtual void captureException(const QString& type, const QString& message, const QString& stackTrace = {},
        const QVariantMap& extra = {})
        = 0;
    // A message event (for example a failed request with its details).
    virtual void captureEvent(
        const QString& message, Level level = Level::Info, const QVariantMap& extra = {})
        = 0;
    // A failure that ends the process now (std::terminate): the report must be kept before this returns,
    // from whatever thread calls it, since nothing runs afterwards to send it.
    virtual void captureCrash(const QString& type, const QString& message, const QString& stackTrace)
    {
        captureException(type, message, stackTrace);
    }
};

// Captures into the registered reporter, if any; a failure to report never reaches the caller.
void reportException(const QString& type, const QString& message, const QString& stackTrace = {},
    const QVariantMap& extra = {});
void reportEvent(const QString& message, CrashReporter::Level level = CrashReporter::Level::Info,
    const QVariantMap& extra = {});
void reportCrash(const QString& type, const QString& message, const QString& stackTrace);

// The current stack trace as text (best effort; empty where the platform gives none).
QString currentStackTrace();
