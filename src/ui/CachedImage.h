#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How a view names a network picture so that it passes through the application's image cache on disk
// (CachedImageProvider, ImageCacheManager). QML reads it as the singleton "CachedImage".
class CachedImage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The providers of the engine: plain cached pictures, and dish photos, which pass through the dish
    // image service so that their side colour is sampled.
    static inline const QString providerId = QStringLiteral("cached");
    static inline const QString dishProviderId = QStringLiteral("dish");

    using QObject::QObject;

    // The image source of a picture address: an http(s) address through the image cache; anything else
    // (an asset, a local file, nothing) as it is.
    Q_INVOKABLE static QString source(const QString& address);
    // The image source of a dish photo; empty without an address.
    Q_INVOKABLE static QString dishSource(const QString& address);
};
