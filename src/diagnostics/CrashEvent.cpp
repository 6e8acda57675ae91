/*
 * Turns a fault or a message into the JSON document that is sent to the crash service. Both kinds
 * start from the same base event, add their own part and pass the finished document through the
 * secret mask as the last step. Extra values take one more step before that: they are converted
 * recursively, and a value under a credential key is replaced without being looked at. Stack
 * traces arrive as text and are parsed into frames line by line.
 */
#include "CrashEvent.h"

#include "SecretMask.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <array>

namespace {
const char* levelName(CrashReporter::Level level)
{
    switch (level) {
    case CrashReporter::Level::Info:
        return "info";
    case CrashReporter::Level::Warning:
        return "warning";
    case CrashReporter::Level::Error:
        return "error";
    case CrashReporter::Level::Fatal:
        // Leaves the switch for the return below, which also gives a value outside the enum a
        // level.
        break;
    }
    return "fatal";
}

// Declared ahead because maps and values convert each other: a map inside a list inside a map
// still has its keys checked.
Json variantToJson(const QVariant& value);

Json extraToJson(const QVariantMap& map)
{
    Json result = Json::object();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // The key alone decides here, since the mask for known secrets cannot recognise a password
        // it was never told about.
        result[it.key().toStdString()]
            = crashevent::isCredentialKey(it.key()) ? Json(SecretMask::mask) : variantToJson(it.value());
    }
    return result;
}

// Keeps numbers, booleans and nesting as JSON types, so that they do not all arrive as text.
Json variantToJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    // Unsigned types have their own branch because a large 64-bit value would turn negative
    // through toLongLong().
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QVariantMap:
        return extraToJson(value.toMap());
    case QMetaType::QVariantList:
    // A string list is read through toList() as well, so both list types share one loop.
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QVariant& element : value.toList())
            list.push_back(variantToJson(element));
        return list;
    }
    // Other types are sent as the text QVariant makes of them, which is empty when there is no
    // conversion.
    default:
        return value.toString().toStdString();
    }
}

// Every text and key of the payload with the known secrets masked.
Json maskSecrets(const Json& value)
{
    // Builds a masked copy from the leaves upwards; only texts and object keys can change.
    if (value.is_string())
        return SecretMask::apply(QString::fromStdString(value.get_ref<const std::string&>())).toStdString();
    if (value.is_array()) {
        Json result = Json::array();
        for (const Json& element : value)
            result.push_back(maskSecrets(element));
        return result;
    }
    if (value.is_object()) {
        Json result = Json::object();
        // Keys that become equal once masked share one entry, and the later value replaces the
        // earlier one.
        for (auto it = value.begin(); it != value.end(); ++it)
            result[SecretMask::apply(QString::fromStdString(it.key())).toStdString()]
                = maskSecrets(it.value());
        return result;
    }
    // Numbers, booleans and null pass unchanged.
    return value;
}

// The common part of both event kinds. Nothing is masked yet, so callers must run the finished
// event through maskSecrets().
Json baseEvent(
    const QString& eventId, const char* level, const QVariantMap& extra, const CrashEventMeta& meta)
{
    return Json{
        {"event_id", eventId.toStdString()},
        {"timestamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"platform", "native"},
        {"level", level},
        {"logger", "guest-screen"},
        {"release", meta.release.toStdString()},
        {"environment", meta.environment.toStdString()},
        {"extra", extraToJson(extra)},
        {"contexts",
            {{"os",
                {{"name", QSysInfo::productType().toStdString()},
                    {"version", QSysInfo::productVersion().toStdString()},
                    {"kernel_version", QSysInfo::kernelVersion().toStdString()}}}}},
    };
}
} // namespace

QString crashevent::newEventId()
{
    // The Id128 form has neither braces nor dashes.
    return QUuid::createUuid().toString(QUuid::Id128);
}

Json crashevent::exception(const QString& eventId, const QString& type, const QString& message,
    const QString& stackTrace, const QVariantMap& extra, const CrashEventMeta& meta)
{
    Json event = baseEvent(eventId, "error", extra, meta);
    Json value = {{"type", type.toStdString()}, {"value", message.toStdString()}};
    // A trace without usable lines yields no frames, and the stacktrace entry is then left out
    // altogether.
    if (Json frames = stackFrames(stackTrace); !frames.empty())
        value["stacktrace"] = {{"frames", std::move(frames)}};
    // The explicit array keeps "values" a list although it holds a single exception.
    event["exception"] = {{"values", Json::array({std::move(value)})}};
    // Masking comes last so that it also covers the type, message and frames added after the base
    // event.
    return maskSecrets(event);
}

Json crashevent::message(const QString& eventId, const QString& message, CrashReporter::Level level,
    const QVariantMap& extra, const CrashEventMeta& meta)
{
    Json event = baseEvent(eventId, levelName(level), extra, meta);
    event["message"] = {{"formatted", message.toStdString()}};
    return maskSecrets(event);
}

Json crashevent::stackFrames(const QString& stackTrace)
{
    // " 3# ServiceRabbit::onMessage(...) at /src/link/ServiceRabbit.cpp:120" or " 4# 0x00007F in
    // /lib/libc.so.6"
    static const QRegularExpression numberedFrame(
        QStringLiteral(R"(^\s*\d+#\s*(.*?)(?: at (.+):(\d+))?(?: in (.+))?$)"));
    Json frames = Json::array();
    const QStringList lines = stackTrace.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Walking backwards turns innermost first into oldest first.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const QString text = line->trimmed();
        if (text.isEmpty())
            continue;
        const QRegularExpressionMatch match = numberedFrame.match(text);
        // A line without a frame number is kept whole as a function name, so no text of the trace
        // is lost.
        if (!match.hasMatch()) {
            frames.push_back({{"function", text.toStdString()}});
            continue;
        }
        Json frame = {{"function", match.captured(1).toStdString()}};
        // The file and line groups sit in one optional part of the pattern, so they are present or
        // absent together.
        if (match.hasCaptured(2)) {
            frame["filename"] = match.captured(2).toStdString();
            frame["lineno"] = match.captured(3).toInt();
        }
        if (match.hasCaptured(4))
            frame["package"] = match.captured(4).toStdString();
        frames.push_back(std::move(frame));
    }
    return frames;
}

bool crashevent::isCredentialKey(const QString& key)
{
    static const std::array<QLatin1String, 10> credentialWords{
        QLatin1String("password"),
        QLatin1String("passwd"),
        QLatin1String("secret"),
        QLatin1String("token"),
        QLatin1String("auth"),
        QLatin1String("dsn"),
        QLatin1String("apikey"),
        QLatin1String("api_key"),
        QLatin1String("cookie"),
        QLatin1String("credential"),
    };
    const QString lower = key.toLower();
    // "pin" counts only at the end of a key: "userPin" matches, "pinned" and "spinner" do not. The
    // other words match anywhere in the key, so "accessTokenId" is caught by "token".
    return lower.endsWith(QLatin1String("pin"))
        || std::any_of(credentialWords.begin(), credentialWords.end(),
            [&](QLatin1String word) { return lower.contains(word); });
}
