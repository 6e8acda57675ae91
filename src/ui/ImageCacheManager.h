#pragma once

#include "PlainHttp.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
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
// An address whose download failed (and of which no older copy exists) is not fetched again for
// `retryFailedAfter`: views that are built again ask for it again, and the answer is the recorded failure
// at once, without a request. Only what an image reader recognises is stored, and a download stops at
// `maximumDownloadBytes`: an error page served with status 200, or a huge file, is a failed download. An
// address asked for again while its download runs waits for that download instead of starting another.
class ImageCacheManager {
public:
    struct CachedFile {
        QString path;
        QByteArray bytes;
        // True when the file was on disk already (no download).
        bool fromCache = false;
    };

    static constexpr qint64 defaultMaximumBytes = 200LL * 1024 * 1024;
    static constexpr qint64 maximumDownloadBytes = 20LL * 1024 * 1024;
    static constexpr std::chrono::hours staleAfter{7 * 24};
    static constexpr std::chrono::milliseconds defaultRetryFailedAfter = std::chrono::minutes(10);

    // The "images" folder in the per-user cache location.
    static QString defaultDirectory();
    // The folder of the former picture cache, "network-images" in the per-user cache location.
    static QString formerDirectory();
    // Removes the former picture cache with everything in it. A symbolic link in its place is removed
    // itself, never followed.
    static void removeFormerDirectory(const QString& directory = formerDirectory());

    ImageCacheManager();
    explicit ImageCacheManager(QString directory, qint64 maximumBytes = defaultMaximumBytes,
        std::chrono::milliseconds retryFailedAfter = defaultRetryFailedAfter);

    // The cached file of the address while it is fresh.
    std::optional<QString> getFileFromCache(const QString& url) const;
    // Downloads the address into the cache and returns the file; throws ImageDownloadError.
    QCoro::Task<QString> downloadFile(QString url, PlainHttpHeaders headers);
    // The fresh cached file with its bytes, else a download; when the download fails, an older copy of
    // the address if the cache still has one. Throws ImageDownloadError when there is neither, and
    // then, for `retryFailedAfter`, at once with the same error.
    QCoro::Task<CachedFile> getFile(QString url, PlainHttpHeaders headers);
    // True while a failed download of the address is not tried again.
    bool hasFailed(const QString& url) const;

    // Removes the oldest downloads until the folder holds at most `maximumBytes` (the file `keep` stays).
    void trimToSize(const QString& keep = {}) const;

    const QString& directory() const { return _directory; }
    qint64 maximumBytes() const { return _maximumBytes; }

private:
    QString pathFor(const QString& url) const;
    // downloadFile, shared by every caller that asks for the address while it runs.
    QCoro::Task<QString> sharedDownload(QString url, PlainHttpHeaders headers);

    struct Failure {
        QString error;
        QDeadlineTimer retryAt;
    };

    QString _directory;
    qint64 _maximumBytes;
    std::chrono::milliseconds _retryFailedAfter;
    QHash<QString, Failure> _failures;
    QHash<QString, QFuture<QString>> _downloads;
};
