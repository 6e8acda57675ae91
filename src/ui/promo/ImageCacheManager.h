#pragma once

#include "PlainHttp.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// A download that gave no image file: no answer, an error status, or a file that could not be written.
class ImageDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application's file cache of downloaded images: one file per address in the cache folder, kept
// between runs. Images carry no credentials, so they are fetched with a bare GET.
class ImageCacheManager {
public:
    // The "images" folder in the per-user cache location.
    ImageCacheManager();
    explicit ImageCacheManager(QString directory);

    // The cached file of the address, when there is one.
    std::optional<QString> getFileFromCache(const QString& url) const;
    // Downloads the address into the cache and returns the file; throws ImageDownloadError.
    QCoro::Task<QString> downloadFile(QString url, HttpHeaders headers);

    const QString& directory() const { return _directory; }

private:
    QString pathFor(const QString& url) const;

    QString _directory;
};
