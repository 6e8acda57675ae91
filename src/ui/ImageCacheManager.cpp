/*
 * Keeps downloaded pictures on disk under a hash of their address and delivers their bytes. A
 * request is served from a fresh file if there is one; otherwise a recent failure is repeated at
 * once, or the picture is downloaded, checked and written, and the directory trimmed. When the
 * download fails, an outdated file still serves. Running downloads and recent failures are held in
 * memory without a lock, so calls have to come from one thread.
 */
#include "ImageCacheManager.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {
// canRead() looks for a known format without decoding the whole picture, so damaged pixel data can
// still pass.
bool isImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer).canRead();
}

// Cache files only: a write in progress (QSaveFile's temporary file) is never trimmed away.
bool isCacheFileName(const QString& name)
{
    // The pattern fits what pathFor() makes: a SHA-256 digest as 64 lowercase hex digits. Changing
    // one needs a change of the other, or trimming finds no files.
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    return sha256.match(name).hasMatch();
}
} // namespace

QString ImageCacheManager::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("images"));
}

QString ImageCacheManager::formerDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("network-images"));
}

void ImageCacheManager::removeFormerDirectory(const QString& directory)
{
    const QFileInfo former(directory);
    // For a link only the link goes; the directory it points to keeps its contents.
    if (former.isSymLink()) {
        QFile::remove(directory);
        return;
    }
    if (former.isDir())
        QDir(directory).removeRecursively();
}

ImageCacheManager::ImageCacheManager() : ImageCacheManager(defaultDirectory()) { }

ImageCacheManager::ImageCacheManager(
    QString directory, qint64 maximumBytes, std::chrono::milliseconds retryFailedAfter)
    : _directory(std::move(directory)), _maximumBytes(maximumBytes), _retryFailedAfter(retryFailedAfter)
{
}

bool ImageCacheManager::hasFailed(const QString& url) const
{
    const auto found = _failures.constFind(url);
    return found != _failures.cend() && !found->retryAt.hasExpired();
}

QString ImageCacheManager::pathFor(const QString& url) const
{
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(_directory).filePath(QString::fromLatin1(hash));
}

std::optional<QString> ImageCacheManager::getFileFromCache(const QString& url) const
{
    const QFileInfo file(pathFor(url));
    if (!file.isFile())
        return std::nullopt;
    // An outdated file is not deleted, since getFile() falls back to it. A modification time in
    // the future gives a negative age and counts as fresh.
    const auto age = std::chrono::milliseconds(file.lastModified().msecsTo(QDateTime::currentDateTime()));
    if (age > staleAfter)
        return std::nullopt;
    return file.filePath();
}

QCoro::Task<QString> ImageCacheManager::downloadFile(QString url, PlainHttpHeaders headers)
{
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https"))
        throw ImageDownloadError("not an http(s) address");
    PlainHttpResponse response;
    try {
        response = co_await plainGet(address, std::move(headers), maximumDownloadBytes);
    } catch (const PlainHttpError& error) {
        throw ImageDownloadError(error.what());
    }
    if (response.status < 200 || response.status > 299)
        throw ImageDownloadError(
            QStringLiteral("status %1 %2").arg(response.status).arg(response.reason).toStdString());
    if (!isImage(response.body))
        throw ImageDownloadError("the answer is no image");

    QDir().mkpath(_directory);
    const QString path = pathFor(url);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failed write leaves
    // an earlier copy whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size()
        || !file.commit())
        throw ImageDownloadError(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    trimToSize(path);
    co_return path;
}

QCoro::Task<QString> ImageCacheManager::sharedDownload(QString url, PlainHttpHeaders headers)
{
    if (const auto running = _downloads.constFind(url); running != _downloads.cend()) {
        // A copy of the future, because the entry may be gone from the map when the wait ends. The
        // headers of this second caller are not used.
        const QFuture<QString> download = *running;
        co_return co_await download;
    }
    QPromise<QString> promise;
    promise.start();
    // There is no co_await between the lookup and this insert, so no other caller can start the
    // same download in between.
    _downloads.insert(url, promise.future());
    // Runs on success and failure, after the result or exception is stored. The entry goes before
    // finish() releases the waiters, so a request they make does not join the finished download.
    const auto settle = qScopeGuard([&] {
        _downloads.remove(url);
        promise.finish();
    });
    try {
        const QString path = co_await downloadFile(url, std::move(headers));
        promise.addResult(path);
        co_return path;
    } catch (...) {
        promise.setException(std::current_exception());
        throw;
    }
}

QCoro::Task<ImageCacheManager::CachedFile> ImageCacheManager::getFile(QString url, PlainHttpHeaders headers)
{
    CachedFile found;
    if (const std::optional<QString> cached = getFileFromCache(url)) {
        found = CachedFile{*cached, {}, true};
    } else {
        if (hasFailed(url))
            throw ImageDownloadError(_failures.value(url).error.toStdString());
        const QString path = pathFor(url);
        std::optional<QString> failure;
        try {
            const QString downloaded = co_await sharedDownload(url, std::move(headers));
            found = CachedFile{downloaded, {}, false};
            _failures.remove(url);
        } catch (const ImageDownloadError& error) {
            failure = QString::fromUtf8(error.what());
        }
        // A stale copy is better than no picture while the network fails.
        if (failure && !QFileInfo(path).isFile()) {
            _failures.removeIf([](const auto& entry) { return entry.value().retryAt.hasExpired(); });
            _failures.insert(url, Failure{*failure, QDeadlineTimer(_retryFailedAfter)});
            throw ImageDownloadError(failure->toStdString());
        }
        if (failure)
            found = CachedFile{path, {}, true};
    }
    QFile file(found.path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImageDownloadError(
            QStringLiteral("cannot read %1: %2").arg(found.path, file.errorString()).toStdString());
    found.bytes = file.readAll();
    co_return found;
}

void ImageCacheManager::trimToSize(const QString& keep) const
{
    // Oldest downloads first.
    QFileInfoList files = QDir(_directory).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    files.removeIf([](const QFileInfo& file) { return !isCacheFileName(file.fileName()); });
    qint64 total = 0;
    for (const QFileInfo& file : std::as_const(files))
        total += file.size();
    // With a limit of 100 and files of 40, 50 and 60, the last being the kept one, the total drops
    // from 150 to 110 and then to 60.
    for (const QFileInfo& file : std::as_const(files)) {
        if (total <= _maximumBytes)
            break;
        // The new file stays even when it alone exceeds the limit.
        if (file.filePath() == keep)
            continue;
        // Only a removal that worked lowers the total; after a failed one the loop goes on to
        // newer files.
        if (QFile::remove(file.filePath()))
            total -= file.size();
    }
}
