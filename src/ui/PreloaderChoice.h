#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Which picture the designed progress indicator draws for the design's "preloader_file": the file of
// that name under "assets/images/" when it is a ".png"/".jpg" (an image) or ".svg" (a vector) that the
// build ships, nothing when such a file is missing, and the rotating squares otherwise.
class PreloaderChoice : public QObject {
    Q_OBJECT

public:
    using AssetExists = std::function<bool(const QString& path)>;

    explicit PreloaderChoice(AssetExists assetExists, QObject* parent = nullptr);

    // {"kind": "default" | "image" | "vector" | "empty", "source": URL of the picture or ""}.
    Q_INVOKABLE QVariantMap choose(const QVariant& preloaderFile) const;

private:
    AssetExists _assetExists;
};
