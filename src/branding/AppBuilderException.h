#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// A failure of the configuration loading or the font download: a message, the cause as text and the
// stack trace where it happened.
class AppBuilderException : public std::runtime_error {
public:
    AppBuilderException(QString message, QString cause, QString stackTrace);

    const QString& message() const { return _message; }
    const QString& cause() const { return _cause; }
    const QString& stackTrace() const { return _stackTrace; }

    // The framed text: "[ORVANE SDK]", two rows of "!", the message, "Exception:", the cause, two rows.
    QString toString() const;

private:
    QString _message;
    QString _cause;
    QString _stackTrace;
};

namespace orvane {

// Throws an AppBuilderException. A cause that is itself an AppBuilderException hands over its own cause
// and stack trace, so these exceptions never nest.
[[noreturn]] void throwError(const QString& message, std::exception_ptr cause, const QString& stackTrace);
[[noreturn]] void throwError(const QString& message, const QString& cause, const QString& stackTrace);

// The text of any caught exception.
QString describe(std::exception_ptr error);

} // namespace orvane
