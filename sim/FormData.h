#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One field of a form body, in the order it was sent.
struct FormField {
    QString name;
    QByteArray value;
    QByteArray contentType; // multipart only, empty when the part has none
    QString filename; // multipart only, empty for a text field
};

namespace formdata {

// The media type of a Content-Type value in lower case, without parameters.
QByteArray mediaType(const QByteArray& contentType);
// A parameter of a header value such as `multipart/form-data; boundary="x"`, unquoted; empty when absent.
QByteArray parameter(const QByteArray& headerValue, const QByteArray& name);

QList<FormField> parseUrlEncoded(const QByteArray& body);
// Nothing when the body does not follow the multipart syntax or a part has no name.
std::optional<QList<FormField>> parseMultipart(const QByteArray& body, const QByteArray& boundary);
// Either kind, chosen by the content type; nothing for other content types or a malformed body.
std::optional<QList<FormField>> parse(const QByteArray& contentType, const QByteArray& body);

} // namespace formdata
