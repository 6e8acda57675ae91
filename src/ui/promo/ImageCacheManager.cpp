/*
 * Keeps downloaded images as files named by the hash of their address, so a lookup needs no index,
 * just a test whether the file exists. A download checks the address, fetches it, and writes the
 * body under the same name the lookup uses.
 */
#include "ImageCacheManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

ImageCacheManager::ImageCacheManager()
    : ImageCacheManager(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                            .filePath(QStringLiteral("images")))
{
}

ImageCacheManager::ImageCacheManager(QString directory) : _directory(std::move(directory)) { }

QString ImageCacheManager::pathFor(const QString& url) const
{
    // The address never becomes part of a path: its hash names the file.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(_directory).filePath(QString::fromLatin1(hash));
}

std::optional<QString> ImageCacheManager::getFileFromCache(const QString& url) const
{
    const QString path = pathFor(url);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

// Both parameters are taken by value: the coroutine still needs the address after the await, when
// a caller's reference might be gone.
QCoro::Task<QString> ImageCacheManager::downloadFile(QString url, HttpHeaders headers)
{
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https"))
        throw ImageDownloadError("not an http(s) address");
    PlainHttpResponse response;
    try {
        response = co_await plainGet(address, std::move(headers));
    } catch (const PlainHttpError& error) {
        // Rethrown as the one error type that callers of this class have to handle.
        throw ImageDownloadError(error.what());
    }
    if (response.status < 200 || response.status > 299)
        throw ImageDownloadError(
            QStringLiteral("status %1 %2").arg(response.status).arg(response.reason).toStdString());

    // A folder that could not be made shows up below, as a file that does not open.
    QDir().mkpath(_directory);
    const QString path = pathFor(url);
    // QSaveFile writes to a temporary file and renames it on commit, so a lookup finds no
    // half-written image, and a failed write leaves an earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size()
        || !file.commit())
        throw ImageDownloadError(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    co_return path;
}
