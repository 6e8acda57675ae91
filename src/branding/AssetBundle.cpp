/*
 * Reads asset files by joining a root and a key with no separator in between, which is why the
 * root must end with a slash.
 */
#include "AssetBundle.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

AssetBundle::AssetBundle(QString root) : _root(std::move(root)) { }

QByteArray AssetBundle::load(const QString& key) const
{
    QFile file(_root + key);
    if (!file.open(QIODevice::ReadOnly))
        throw NotFound(
            QStringLiteral("Unable to load asset: %1 (%2)").arg(key, file.errorString()).toStdString());
    return file.readAll();
}

QString AssetBundle::loadString(const QString& key) const
{
    return QString::fromUtf8(load(key));
}

bool AssetBundle::contains(const QString& key) const
{
    return QFileInfo(_root + key).isFile();
}

QStringList AssetBundle::manifest() const
{
    QStringList keys;
    QDirIterator it(_root + QStringLiteral("assets"), QDir::Files, QDirIterator::Subdirectories);
    // Cutting the root off gives keys that load accepts: ":/assets/fonts/a.ttf" becomes
    // "assets/fonts/a.ttf".
    while (it.hasNext())
        keys.append(it.next().mid(_root.size()));
    keys.sort();
    return keys;
}
