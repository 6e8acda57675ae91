/*
 * Hands out a new network manager per call, its disk cache attached and capped before the caller
 * gets it.
 */
#include "ImageNetworkFactory.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

QString ImageNetworkFactory::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/network-images");
}

ImageNetworkFactory::ImageNetworkFactory(QString directory) : _directory(std::move(directory)) { }

QNetworkAccessManager* ImageNetworkFactory::create(QObject* parent)
{
    auto* network = new QNetworkAccessManager(parent);
    // The manager is the cache's parent, so the cache is deleted together with it.
    auto* cache = new QNetworkDiskCache(network);
    cache->setCacheDirectory(_directory);
    cache->setMaximumCacheSize(maximumCacheBytes);
    network->setCache(cache);
    return network;
}
