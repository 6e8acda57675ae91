/*
 * Turns a design value into a map of kind and source for QML. An empty name or another extension
 * gives "default" before the asset lookup is asked, so "empty" is left for a supported picture
 * that is missing.
 */
#include "PreloaderChoice.h"

namespace {
QVariantMap choice(const QString& kind, const QString& source = {})
{
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("source"), source}};
}
} // namespace

PreloaderChoice::PreloaderChoice(AssetExists assetExists, QObject* parent)
    : QObject(parent), _assetExists(std::move(assetExists))
{
}

QVariantMap PreloaderChoice::choose(const QVariant& preloaderFile) const
{
    const QString file = preloaderFile.toString();
    if (file.isEmpty())
        return choice(QStringLiteral("default"));
    // Only the part after the last slash counts: "a/b/Logo.PNG" gives "assets/images/Logo.PNG",
    // which keeps its case for the lookup.
    const QString path = QStringLiteral("assets/images/") + file.section(QLatin1Char('/'), -1);
    const QString lower = path.toLower();
    QString kind;
    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg")))
        kind = QStringLiteral("image");
    else if (lower.endsWith(QLatin1String(".svg")))
        kind = QStringLiteral("vector");
    else
        return choice(QStringLiteral("default"));
    if (!_assetExists(path))
        return choice(QStringLiteral("empty"));
    return choice(kind, QStringLiteral("qrc:/") + path);
}
