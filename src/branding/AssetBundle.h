#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The application's own files (branding, translations, fonts), addressed by keys such as
// "assets/build_config.json". Built into the program as Qt resources (":/assets/...", in QML
// "qrc:/assets/..."); tests may point a bundle at a folder instead.
class AssetBundle {
public:
    class NotFound : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The root is ":/" for the built-in resources, or a folder path ending with "/".
    explicit AssetBundle(QString root = QStringLiteral(":/"));

    // Throws NotFound when the asset does not exist or cannot be read.
    QByteArray load(const QString& key) const;
    QString loadString(const QString& key) const; // UTF-8
    bool contains(const QString& key) const;

    // Every asset key under "assets/", sorted.
    QStringList manifest() const;

    const QString& root() const { return _root; }

private:
    QString _root;
};
