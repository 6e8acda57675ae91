/*
 * Packs failures into one exception type whose what() is the framed text, and renders arbitrary
 * exceptions as text. Both throwError overloads end in a throw; the one taking an exception
 * pointer first rethrows it to learn its type.
 */
#include "AppBuilderException.h"

#include "Json.h"

namespace {
QString framed(const QString& message, const QString& cause)
{
    const QString bar = QString(62, QLatin1Char('!')) + QLatin1Char('\n');
    return QStringLiteral("[ORVANE SDK]\n") + bar + bar + message + QStringLiteral("\nException:\n") + cause
        + QLatin1Char('\n') + bar + bar;
}
} // namespace

// The base class is initialized first, so the framed text is built before message and cause are
// moved into the members.
AppBuilderException::AppBuilderException(QString message, QString cause, QString stackTrace)
    : std::runtime_error(framed(message, cause).toStdString())
    , _message(std::move(message))
    , _cause(std::move(cause))
    , _stackTrace(std::move(stackTrace))
{
}

QString AppBuilderException::toString() const
{
    return framed(_message, _cause);
}

namespace orvane {

void throwError(const QString& message, std::exception_ptr cause, const QString& stackTrace)
{
    try {
        if (cause)
            std::rethrow_exception(cause);
    } catch (const AppBuilderException& inner) {
        // This throw leaves the function: the catch below belongs to the same try and does not see
        // it.
        throw AppBuilderException(message, inner.cause(), inner.stackTrace());
    } catch (...) {
    }
    throw AppBuilderException(message, describe(cause), stackTrace);
}

void throwError(const QString& message, const QString& cause, const QString& stackTrace)
{
    throw AppBuilderException(message, cause, stackTrace);
}

QString describe(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace orvane
