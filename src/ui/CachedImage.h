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

    // The image source of a picture address of the design: an http(s) address through the image cache;
    // anything else (an asset, nothing) as it is.
    Q_INVOKABLE static QString source(const QString& address);
    // The image source of a picture address that came from outside (the display context): only http and
    // https, through the image cache. Any other scheme (file:, qrc:, data:, ...) would read a local file,
    // an application resource or inline bytes: it is refused with one warning per address and gives an
    // empty source, so the view shows its placeholder.
    Q_INVOKABLE static QString contextSource(const QString& address);
    // The image source of a dish photo (from the context, so as contextSource); empty without an address.
    Q_INVOKABLE static QString dishSource(const QString& address);

private:
    // An address contextSource takes: empty or http(s).
    static bool isNetworkAddress(const QString& address);
    // One warning per refused address, naming only its scheme.
    static void refuse(const QString& address);
    // The source through the provider of an http(s) address; empty, after refusing, for any other.
    static QString networkSource(const QString& provider, const QString& address);
};
