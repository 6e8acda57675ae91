#pragma once

#include "PlainHttp.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

// A download that gave no image file: no answer, an error status, or a file that could not be written.
class ImageDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application's file cache of downloaded pictures: greeting pictures, avatars, promotion banners and
// dish photos all keep their files here, one file per address, between runs. A file is named by the
// SHA-256 of its address, so no address ever becomes part of a path. A download older than `staleAfter`
// is fetched again (the old copy still serves while the network fails); the oldest downloads go once the
// folder holds more than `maximumBytes`. Pictures carry no credentials, so they are fetched with a bare GET.
class ImageCacheManager {
public:
    struct CachedFile {
        QString path;
        QByteArray bytes;
        // True when the file was on disk already (no download).
        bool fromCache = false;
    };

    static constexpr qint64 defaultMaximumBytes = 200LL * 1024 * 1024;
    static constexpr std::chrono::hours staleAfter{7 * 24};

    // The "images" folder in the per-user cache location.
    static QString defaultDirectory();

    ImageCacheManager();
    explicit ImageCacheManager(QString directory, qint64 maximumBytes = defaultMaximumBytes);

    // The cached file of the address while it is fresh.
    std::optional<QString> getFileFromCache(const QString& url) const;
    // Downloads the address into the cache and returns the file; throws ImageDownloadError.
    QCoro::Task<QString> downloadFile(QString url, PlainHttpHeaders headers);
    // The fresh cached file with its bytes, else a download; when the download fails, an older copy of
    // the address if the cache still has one. Throws ImageDownloadError when there is neither.
    QCoro::Task<CachedFile> getFile(QString url, PlainHttpHeaders headers);

    // Removes the oldest downloads until the folder holds at most `maximumBytes` (the file `keep` stays).
    void trimToSize(const QString& keep = {}) const;

    const QString& directory() const { return _directory; }
    qint64 maximumBytes() const { return _maximumBytes; }

private:
    QString pathFor(const QString& url) const;

    QString _directory;
    qint64 _maximumBytes;
};
