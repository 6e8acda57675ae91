#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives the QML engine's loaders network access managers that keep what they download (greeting pictures,
// avatars) in one disk cache folder, so a picture shown again comes from disk. QML loads images on a thread
// of its own and a disk cache object belongs to one manager and one thread, so every manager gets its own
// cache object on the shared folder.
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    static constexpr qint64 maximumCacheBytes = 200LL * 1024 * 1024;

    // "network-images" in the per-user cache location.
    static QString defaultDirectory();

    explicit ImageNetworkFactory(QString directory);

    // Called by the engine on the thread that will use the manager.
    QNetworkAccessManager* create(QObject* parent) override;

private:
    const QString _directory;
};
