#pragma once

#include "CrashReporter.h"
#include "Json.h"

#include <QString>
#include <QVariantMap>

// Facts about this program that every crash report carries.
struct CrashEventMeta {
    QString release;
    QString environment;
};

// Event payloads of crash reports in the service's JSON format. Every text of a payload passes the
// secret mask, and a value in `extra` whose key names a credential (password, token, ...) is replaced
// by the mask as a whole.
namespace crashevent {

// 32 lower-case hex digits.
QString newEventId();

Json exception(const QString& eventId, const QString& type, const QString& message, const QString& stackTrace,
    const QVariantMap& extra, const CrashEventMeta& meta);
Json message(const QString& eventId, const QString& message, CrashReporter::Level level,
    const QVariantMap& extra, const CrashEventMeta& meta);

// The frames of a stack trace as text (one frame a line, innermost first, as currentStackTrace()
// writes it), oldest call first as the service expects.
Json stackFrames(const QString& stackTrace);

// Whether a key of `extra` names a credential.
bool isCredentialKey(const QString& key);

} // namespace crashevent
