#pragma once

#include "AssetBundle.h"
#include "BuildConfig.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

// Makes the font families of the design available to the text renderer:
// - registerManifestFonts registers the application's own fonts, declared in "FontManifest.json"
//   under the design family names they stand in for;
// - download saves the font files that a configuration from the configuration service names by
//   address into the fonts folder (".ttf" and ".otf" names only);
// - loadFonts registers, for every other family the build configuration uses (its preset sections and
//   its "font_styles" overrides), one font file from the assets ("assets/fonts/" + family...) or from
//   the fonts folder (family + ".ttf" / ".otf").
class FontsLoader {
public:
    static inline const QString manifestKey = QStringLiteral("FontManifest.json");

    FontsLoader(std::shared_ptr<const AssetBundle> assets, QString documentsDirectory);

    // Where downloaded fonts are kept: their own folder "fonts" in the application's data folder
    // (created when missing), apart from the log file and everything else kept there.
    static QString documentsDirectory();

    void registerManifestFonts();
    QCoro::Task<> download(QString host, QByteArray response);
    // Never throws: a failure ends the run and is logged. Registration is synchronous in Qt.
    void loadFonts(const BuildConfig& buildConfig);

    // Adds the "font_family" texts found in the object (nested objects, not arrays) not yet listed.
    static void extractFontFamilies(QStringList& list, const Json& object);
    static QStringList _findFontFamilies(const Json& value);
    static QStringList _extractFontFamilies(const BuildConfig& buildConfig);

    QStringList _getFontsAssets() const;
    Json _getFontManifest() const;
    QStringList _getAllFilesFromDir(const QString& directory) const;
    QStringList _getLocalFonts() const;

private:
    // Registers the font file's bytes; the design family name resolves to the families it holds.
    static void registerFont(const QString& designFamily, const QByteArray& bytes, int width = 100);

    std::shared_ptr<const AssetBundle> _assets;
    QString _documentsDirectory;
};
