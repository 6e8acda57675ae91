/*
 * Cuts log lines into display parts and reads compact request lines further. mapLogs strips the
 * timestamp and level first, then calls parseRequest, which works on the remaining displayText and
 * fills url, code, headers and data from left to right before decoding the last two as JSON.
 * requestPayload later prefers the decoded JSON and falls back to the raw text. A request line
 * that cannot be cut is logged and stays a request with an empty body.
 */
#include "LogViewItem.h"

#include "Log.h"

#include <QRegularExpression>

namespace {
// The letter inside the level label of a line with six fractional second digits.
constexpr int levelPosition = 28;

QColor colorOf(QChar level)
{
    if (level == QLatin1Char('E'))
        return QColor(0xff, 0x52, 0x52);
    if (level == QLatin1Char('W'))
        return QColor(0xff, 0xd7, 0x40);
    return Qt::white;
}

QString between(const QString& text, qsizetype open, qsizetype close)
{
    // Excludes both brackets: "[abc]" with 0 and 4 gives "abc". A missing or misplaced bracket
    // gives an empty string.
    return open < 0 || close < open ? QString() : text.mid(open + 1, close - open - 1);
}

// "name[value]" parts of an error line, the value up to its matching bracket; a part without a name
// that names an address is the "url" part.
QHash<QString, QString> bracketedParts(const QString& text)
{
    QHash<QString, QString> parts;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        if (open < 0)
            break;
        qsizetype nameStart = open;
        while (nameStart > at && !text.at(nameStart - 1).isSpace())
            --nameStart;
        const QString name = text.mid(nameStart, open - nameStart);
        // Depth counting keeps nested brackets in the value: "data[[1,2]]" yields "[1,2]". Without
        // a closing bracket the value runs to the end of the text and the loop ends.
        int depth = 0;
        qsizetype close = open;
        for (; close < text.size(); ++close) {
            if (text.at(close) == QLatin1Char('['))
                ++depth;
            else if (text.at(close) == QLatin1Char(']') && --depth == 0)
                break;
        }
        const QString value = text.mid(open + 1, close - open - 1);
        // A repeated name keeps its last value, while among the nameless addresses the first one
        // stays.
        if (!name.isEmpty())
            parts.insert(name, value);
        else if (value.contains(QLatin1String("http")) && !parts.contains(QStringLiteral("url")))
            parts.insert(QStringLiteral("url"), value);
        at = close + 1;
    }
    return parts;
}
} // namespace

bool LogViewItem::hasError() const
{
    bool isNumber = false;
    // A code that is missing or not a number is no error; 400 and 599 both count.
    const int status = code ? code->toInt(&isNumber) : 0;
    return isNumber && status >= 400 && status <= 599;
}

LogViewItem LogViewItem::title(const QString& text)
{
    LogViewItem item;
    item.kind = Kind::Title;
    item.displayText = text;
    item.logLevel = QLatin1Char('E');
    item.color = colorOf(item.logLevel);
    return item;
}

LogViewItem LogViewItem::mapLogs(const QString& line, bool isOldSession)
{
    // The level label is optional and the dot also matches line breaks, so the text of a
    // multi-line entry is kept whole.
    static const QRegularExpression shape(
        QStringLiteral(
            "^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?)(?: \\[([A-Z])\\])?\\s*(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    LogViewItem item;
    item.rawText = line;
    item.isOldSession = isOldSession;
    // Taken by position and not from the match below; a line of 28 characters or fewer counts as
    // 'E'.
    item.logLevel = line.size() <= levelPosition ? QLatin1Char('E') : line.at(levelPosition);
    item.color = colorOf(item.logLevel);
    const QRegularExpressionMatch match = shape.match(line);
    if (match.hasMatch()) {
        item.dateText = match.captured(1).mid(11, 8);
        item.displayText = match.captured(3).isEmpty() ? line : match.captured(3);
    } else {
        item.displayText = line;
    }
    const bool isRequest = (item.displayText.startsWith(QLatin1String("Request <="))
                               || item.displayText.startsWith(QLatin1String("Request =>")))
        && line.contains(QLatin1String("data"));
    if (isRequest) {
        item.kind = Kind::Request;
        item.parseRequest();
    }
    return item;
}

void LogViewItem::parseRequest()
{
    try {
        const QString& text = displayText;
        const qsizetype firstOpen = text.indexOf(QLatin1Char('['));
        const qsizetype firstClose = text.indexOf(QLatin1Char(']'));
        if (firstOpen < 0 || firstClose < firstOpen)
            throw std::runtime_error("no address in brackets");
        // Starts three characters before the bracket to take in the arrow: "Request <= [GET
        // address]" becomes "<= GET address".
        url = text.mid(std::max<qsizetype>(firstOpen - 3, 0),
                      firstClose - std::max<qsizetype>(firstOpen - 3, 0))
                  .remove(QLatin1Char('['));
        QString rest = text.mid(firstClose + 1).trimmed();
        if (rest.startsWith(QLatin1String("ERROR "))) {
            const qsizetype headersAt = rest.indexOf(QLatin1String("headers"));
            const qsizetype bracketAt = rest.indexOf(QLatin1Char('['));
            // Here the headers come before the first bracket, so the parts are collected by name
            // and put back in the order the steps below expect: address, code, headers, data.
            if (headersAt >= 0 && headersAt < bracketAt) {
                const QHash<QString, QString> parts = bracketedParts(rest);
                rest = QLatin1Char('[') + parts.value(QStringLiteral("url")) + QStringLiteral("] code[")
                    + parts.value(QStringLiteral("code")) + QStringLiteral("] headers[")
                    + parts.value(QStringLiteral("headers")) + QStringLiteral("] data[")
                    + parts.value(QStringLiteral("data")) + QLatin1Char(']');
            } else {
                rest = bracketAt < 0 ? QString() : rest.mid(bracketAt);
            }
        }
        const QString ownAddress = QLatin1Char('[') + url.mid(3) + QLatin1Char(']');
        if (rest.startsWith(ownAddress))
            rest = rest.mid(ownAddress.size()).trimmed();
        if (rest.startsWith(QLatin1String("code["))) {
            code = between(rest, rest.indexOf(QLatin1Char('[')), rest.indexOf(QLatin1Char(']')));
            rest = rest.mid(rest.indexOf(QLatin1Char(']')) + 1).trimmed();
        }
        if (rest.startsWith(QLatin1String("headers["))) {
            headers = between(rest, rest.indexOf(QLatin1Char('[')), rest.indexOf(QLatin1Char(']')));
            rest = rest.mid(rest.indexOf(QLatin1Char(']')) + 1).trimmed();
        }
        // Up to the last bracket, so that arrays inside a JSON body are not cut at their first
        // closing bracket.
        data = rest.startsWith(QLatin1String("data["))
            ? between(rest, rest.indexOf(QLatin1Char('[')), rest.lastIndexOf(QLatin1Char(']'))).trimmed()
            : QString();
        dataJson = decodeLenient(data);
        if (headers)
            headersJson = decodeLenient(*headers);
    } catch (const std::exception& error) {
        logE(QStringLiteral("ScreenLogs"), QString::fromUtf8(error.what()));
        data.clear();
    }
}

std::optional<Json> LogViewItem::decodeLenient(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // With exceptions switched off, a failed parse returns a discarded value.
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (!value.is_discarded())
        return value;
    // "{a: 1, b: 2}" becomes {"a": "1", "b": "2"}: values turn into strings. A nested map does not
    // survive the replacements, fails the second parse and gives nothing.
    QString mapText = text;
    mapText.replace(QLatin1String("{"), QLatin1String("{\""))
        .replace(QLatin1String("}"), QLatin1String("\"}"))
        .replace(QLatin1String(": "), QLatin1String("\": \""))
        .replace(QLatin1String(", "), QLatin1String("\", \""));
    value = Json::parse(mapText.toStdString(), nullptr, false);
    if (!value.is_discarded())
        return value;
    return std::nullopt;
}

DebugPayload requestPayload(const LogViewItem& item)
{
    DebugPayload payload;
    if (item.code)
        payload.put(QStringLiteral("Code"), item.code->toStdString());
    if (item.headersJson)
        payload.put(QStringLiteral("Headers"), *item.headersJson);
    else if (item.headers)
        payload.put(QStringLiteral("Headers"), item.headers->toStdString());
    // Body is put even when empty, unlike Code and Headers, which are left out when absent.
    payload.put(QStringLiteral("Body"), item.dataJson ? *item.dataJson : Json(item.data.toStdString()));
    return payload;
}
