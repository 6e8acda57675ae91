/*
 * Reads form bodies, URL-encoded or multipart, into one list of fields. The content type picks the
 * parser and, for multipart, also supplies the boundary. Header values are first split at
 * semicolons outside quotes and then unquoted, and the same two steps serve the request's content
 * type and the headers of each part. A multipart body that breaks the syntax gives no fields at
 * all, not the ones read so far.
 */
#include "FormData.h"

#include <QUrl>

namespace formdata {

namespace {
// Splits a header value at ";" outside double quotes.
QByteArrayList splitParameters(const QByteArray& value)
{
    QByteArrayList parts;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The backslash and the character after it are both kept for unquote to resolve. Without
        // this step an escaped quote would end the quoted text, and a semicolon after it would
        // split the value.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            current += c;
            current += value[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current.trimmed());
    return parts;
}

QByteArray unquote(const QByteArray& value)
{
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QByteArray result;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        // The bound keeps the closing quote from being taken as an escaped character: in the four
        // characters "a\" the backslash has nothing left to escape and stays in the result.
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        result += value[i];
    }
    return result;
}

struct PartHeaders {
    QByteArray disposition;
    QByteArray contentType;
};

PartHeaders readPartHeaders(const QByteArray& block)
{
    PartHeaders headers;
    // Splitting at the line feed leaves a carriage return at the end of each line, which trimming
    // the value removes. Lines without a colon are ignored, and a repeated header overwrites the
    // earlier one.
    for (const QByteArray& line : block.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition")
            headers.disposition = value;
        else if (name == "content-type")
            headers.contentType = value;
    }
    return headers;
}
} // namespace

QByteArray mediaType(const QByteArray& contentType)
{
    return splitParameters(contentType).value(0).toLower();
}

QByteArray parameter(const QByteArray& headerValue, const QByteArray& name)
{
    // Part 0 is the value itself, such as form-data, so parameters start at 1. The first one with
    // a matching name wins.
    const QByteArrayList parts = splitParameters(headerValue);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf('=');
        if (equals > 0 && parts[i].left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return unquote(parts[i].mid(equals + 1).trimmed());
    }
    return {};
}

QList<FormField> parseUrlEncoded(const QByteArray& body)
{
    QList<FormField> fields;
    for (QByteArray pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // Plus signs must turn into spaces before percent-decoding, or an encoded plus would be
        // lost as well: a+b%2Bc becomes "a b+c".
        pair.replace('+', ' ');
        // Only the first equals sign separates, so a=b=c gives the value b=c. A pair without one
        // is a name with an empty value.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
            QByteArray::fromPercentEncoding(value), {}, {}});
    }
    return fields;
}

std::optional<QList<FormField>> parseMultipart(const QByteArray& body, const QByteArray& boundary)
{
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter, not to the content, so it is
    // part of the search text and stays out of the field's value.
    const QByteArray partEnd = "\r\n" + delimiter;
    qsizetype pos = 0;
    if (!body.startsWith(delimiter)) { // a preamble before the first delimiter
        pos = body.indexOf(partEnd);
        if (pos < 0)
            return std::nullopt;
        pos += 2;
    }
    QList<FormField> fields;
    for (;;) {
        // At the top of each round pos stands on the two dashes of a delimiter. Two more dashes
        // after the boundary mark the last one, and whatever follows them is ignored.
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return fields;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        qsizetype contentStart = pos + 2; // a part without headers starts with an empty line
        QByteArray headerBlock;
        if (body.mid(pos, 2) != "\r\n") {
            const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
            if (headersEnd < 0)
                return std::nullopt;
            headerBlock = body.mid(pos, headersEnd - pos);
            contentStart = headersEnd + 4;
        }
        // The search starts right at the content, so an empty value is found as zero bytes. A part
        // with no delimiter after it means the body was cut short.
        const qsizetype next = body.indexOf(partEnd, contentStart);
        if (next < 0)
            return std::nullopt;
        const PartHeaders headers = readPartHeaders(headerBlock);
        if (mediaType(headers.disposition) != "form-data")
            return std::nullopt;
        const QByteArray name = parameter(headers.disposition, "name");
        if (name.isEmpty())
            return std::nullopt;
        fields.append({QString::fromUtf8(name), body.mid(contentStart, next - contentStart),
            headers.contentType, QString::fromUtf8(parameter(headers.disposition, "filename"))});
        // Skips only the line break, which puts pos back on the dashes of the next delimiter.
        pos = next + 2;
    }
}

std::optional<QList<FormField>> parse(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray type = mediaType(contentType);
    if (type == "application/x-www-form-urlencoded")
        return parseUrlEncoded(body);
    if (type == "multipart/form-data")
        return parseMultipart(body, parameter(contentType, "boundary"));
    return std::nullopt;
}

} // namespace formdata
