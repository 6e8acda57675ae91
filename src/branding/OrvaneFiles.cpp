/*
 * Loads remote files into memory, writes bytes to disk and reports both on standard output. The
 * output passes through printLine, where secrets are masked, so new messages should take the same
 * way. Loading and saving are independent: loadFile returns the bytes and the caller decides
 * whether to hand them to saveFile.
 */
#include "OrvaneFiles.h"

#include "AppBuilderException.h"
#include "CrashReporter.h"
#include "OrvaneLinks.h"
#include "PlainHttp.h"
#include "SecretMask.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdio>

namespace orvane {

namespace {
void printLine(const QString& text)
{
    std::fputs(SecretMask::apply(text).toUtf8().append('\n').constData(), stdout);
    // Flushed per line, so the output is not held back in the buffer when standard output is a
    // pipe or file.
    std::fflush(stdout);
}

// The first 100 characters of a text body; none for a short or binary body.
std::optional<QString> textPreview(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    // Invalid UTF-8 counts as binary. A text of 99 UTF-16 units gives no preview, one of 100 is
    // shown whole.
    if (decoder.hasError() || text.size() < 100)
        return std::nullopt;
    return text.left(100);
}
} // namespace

void log(const QString& text)
{
    printLine(QStringLiteral("[ORVANE SDK] ") + text);
}

QCoro::Task<QByteArray> loadFile(QString base, QString link)
{
    const QString address = useGlobalLinkIfNeed(link, base);
    const QString failure
        = QStringLiteral("CAN NOT LOAD FILE WITH URL[%1]. PLEASE CHECK URL GETTING").arg(address);
    log(QStringLiteral("loading file from url: [%1]").arg(address));
    PlainHttpResponse response;
    try {
        response = co_await plainGet(QUrl(address));
    } catch (...) {
        throwError(failure, std::current_exception(), currentStackTrace());
    }
    // 400 is the first status treated as a failure; a request that got no HTTP status has already
    // thrown inside plainGet.
    if (response.status > 399) {
        throwError(failure,
            QStringLiteral("%1 - %2 %3").arg(address, QString::number(response.status), response.reason),
            currentStackTrace());
    }
    if (const auto preview = textPreview(response.body))
        log(QStringLiteral("loaded response[%1]: %2").arg(address, *preview));
    else
        log(QStringLiteral("loaded response[%1] length %2")
                .arg(address, QString::number(response.body.size())));
    co_return response.body;
}

QString saveFile(const QByteArray& bytes, const QString& path)
{
    const QString line = QStringLiteral("saving file with path [%1]").arg(path);
    printLine(line);
    log(line);
    QFile file(path);
    // Opening already empties an existing file, so a write that fails afterwards does not bring
    // the earlier content back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throwError(QStringLiteral("CAN NOT SAVE FILE WITH PATH[%1]").arg(path), file.errorString(),
            currentStackTrace());
    return path;
}

} // namespace orvane
