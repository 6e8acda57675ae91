#pragma once

#include "ImageCacheManager.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The cache manager of the recommended dishes' photos. While it hands a photo to a card it samples the
// colour that continues the photo's background (its bottom-left or bottom-right pixel, as the design's
// "background_dish" asks), keeps it per address and announces it with EventDishImageLoaded. With a
// colour text as "background_dish" every card takes that colour; with none, "" or "default" no card
// gets a colour. A new "background_dish" value forgets every colour sampled under the old one.
class ServiceDishImages {
public:
    using FileResponse = ImageCacheManager::CachedFile;

    // The "Accept" header of photo downloads.
    static const QByteArray acceptedImageTypes;

    explicit ServiceDishImages(std::shared_ptr<ImageCacheManager> cacheManager);

    // The card colour for the dish photo at that address; none when the card keeps its preset colour.
    std::optional<QColor> getColor(const QString& imageUrl);

    // The photo's file, from the application's image cache or downloaded with the "Accept" header;
    // samples its colour the first time. Throws when the photo cannot be fetched or decoded.
    QCoro::Task<FileResponse> getImageFile(QString url);
    std::optional<QString> getFileFromCache(const QString& url) const;
    // True while the photo's failed download is not tried again: the card shows its placeholder at once.
    bool hasFailed(const QString& url) const { return _cacheManager->hasFailed(url); }

    void clearCache() { _colors.clear(); }

private:
    void _checkDesign();
    QCoro::Task<FileResponse> _fetchAndCacheImage(QString url);
    bool isSideMode() const;

    std::shared_ptr<ImageCacheManager> _cacheManager;
    QHash<QString, QColor> _colors;
    std::optional<QString> _mode;
    int _inFlight = 0;
};
