#pragma once

#include "LogLevel.h"

#include <QString>

#include <optional>
#include <source_location>
#include <string_view>

// "Class.method" of the function that called a logging function; empty when it cannot be told.
QString callerName(std::string_view functionSignature);

namespace logdetail {
void write(LogLevel level, const QString& text, const std::source_location& where,
    const std::optional<QString>& error = std::nullopt);
}

// One-word logging calls; each line starts with "[Class.method] " of the caller.
inline void logT(const QString& text, const std::optional<QString>& error = std::nullopt,
    const std::source_location& where = std::source_location::current())
{
    logdetail::write(LogLevel::Trace, text, where, error);
}
inline void logD(const QString& text, const std::optional<QString>& error = std::nullopt,
    const std::source_location& where = std::source_location::current())
{
    logdetail::write(LogLevel::Debug, text, where, error);
}
inline void logI(const QString& text, const std::optional<QString>& error = std::nullopt,
    const std::source_location& where = std::source_location::current())
{
    logdetail::write(LogLevel::Info, text, where, error);
}
inline void logW(const QString& text, const std::optional<QString>& error = std::nullopt,
    const std::source_location& where = std::source_location::current())
{
    logdetail::write(LogLevel::Warning, text, where, error);
}
inline void logE(const QString& text, const std::optional<QString>& error = std::nullopt,
    const std::source_location& where = std::source_location::current())
{
    logdetail::write(LogLevel::Error, text, where, error);
}

// Lines that carry a fixed tag instead of the caller's name.
class TaggedLogger {
public:
    static void info(const QString& tag, const QString& text);
    static void error(const QString& tag, const QString& text);
};
