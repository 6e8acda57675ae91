#include "Log.h"

#include "Logger.h"
#include "LoggerTools.h"

#include <QHash>
#include <QStringBuilder>

QString callerName(std::string_view fullSignature)
{
    std::string signature(fullSignature);
    // Drop a trailing "[with T = ...]" of template functions and anonymous namespaces.
    if (const auto with = signature.find(" [with "); with != std::string::npos)
        signature.resize(with);
    for (auto at = signature.find("(anonymous namespace)::"); at != std::string::npos;
         at = signature.find("(anonymous namespace)::"))
        signature.erase(at, std::string_view("(anonymous namespace)::").size());
    // The name ends at the first '(' outside template brackets; it starts after the last blank before that.
    int depth = 0;
    std::size_t end = std::string::npos;
    std::size_t start = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ' ')
            start = i + 1;
        else if (depth == 0 && c == '(') {
            end = i;
            break;
        }
    }
    if (end == std::string::npos || end <= start)
        return {};
    const QString qualified = QString::fromStdString(signature.substr(start, end - start));
    QStringList parts = qualified.split(QStringLiteral("::"), Qt::SkipEmptyParts);
    for (QString& part : parts) { // template arguments of a class are not part of its name
        if (const auto bracket = part.indexOf(QLatin1Char('<')); bracket > 0)
            part.truncate(bracket);
    }
    if (parts.size() > 2)
        parts = parts.mid(parts.size() - 2);
    return parts.join(QLatin1Char('.'));
}

namespace {
// Worked out once per function: its signature text lives as long as the program, so its address names it.
const QString& knownCallerName(const char* functionSignature)
{
    thread_local QHash<const char*, QString> names;
    auto known = names.constFind(functionSignature);
    if (known == names.cend())
        known = names.insert(functionSignature, callerName(functionSignature));
    return *known;
}
} // namespace

void logdetail::write(LogLevel level, const QString& text, const std::source_location& where,
    const std::optional<QString>& error)
{
    const QString message = QLatin1Char('[') % knownCallerName(where.function_name()) % QLatin1String("] ")
        % LoggerTools::modifyLogMessage(text);
    LoggerRegistry::logger().log(level, message, error);
}

void TaggedLogger::info(const QString& tag, const QString& text)
{
    LoggerRegistry::logger().log(
        LogLevel::Info, tag + QLatin1Char(' ') + LoggerTools::modifyLogMessage(text));
}

void TaggedLogger::error(const QString& tag, const QString& text)
{
    LoggerRegistry::logger().log(
        LogLevel::Error, tag + QLatin1Char(' ') + LoggerTools::modifyLogMessage(text));
}
