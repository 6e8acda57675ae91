#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of the system's own error types. Each has a text form (what logs, alerts and crash reports show),
// a type name and, when it was created with one, the stack trace of the place that created it.
class AppException : public std::exception {
public:
    const char* what() const noexcept override { return _utf8.constData(); }
    QString toString() const { return _text; }
    QString typeName() const { return _typeName; }
    QString stackTrace() const { return _stackTrace; }

protected:
    AppException(QString typeName, QString text, QString stackTrace = {})
        : _typeName(std::move(typeName))
        , _text(std::move(text))
        , _stackTrace(std::move(stackTrace))
        , _utf8(_text.toUtf8())
    {
    }

private:
    QString _typeName;
    QString _text;
    QString _stackTrace;
    QByteArray _utf8;
};
