/*
 * Collects the font families a design names and turns them into registered fonts in separate
 * steps. registerManifestFonts covers the families of the bundled manifest, download writes font
 * files into the documents folder, and loadFonts later reads that folder for families that neither
 * the manifest nor the assets supply. The steps share no state except the folder and the global
 * font registrations, so a file saved after loadFonts has listed the folder is not seen by that
 * run. Failures end registerManifestFonts and loadFonts with a log entry, while download passes
 * them to its caller.
 */
#include "FontsLoader.h"

#include "AppBuilderException.h"
#include "BrandFontFaces.h"
#include "CrashReporter.h"
#include "Log.h"
#include "OrvaneFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// extractFromSections walks the whole array, but _extractFontFamilies names its three elements by
// index, so a section added here must be added there as well.
constexpr std::array<const char*, 3> sectionKeys{
    "design_config_basic", "design_config_classic", "design_config_modern"};

// The reference points into the parent, which must outlive it, or to the shared empty object.
const Json& objectOrEmpty(const Json& parent, const char* key)
{
    // Static, because a reference to a local empty object would dangle after the return.
    static const Json empty = Json::object();
    const Json* value = json::find(parent, key);
    if (!value)
        return empty;
    json::requireObject(*value, key);
    return *value;
}

// Unlike objectOrEmpty, a missing key is an error here: download uses this for parts that a brand
// cannot do without.
const Json& requiredObject(const Json& parent, const char* key)
{
    const Json* value = json::find(parent, key);
    if (!value)
        throw JsonParseError(QStringLiteral("`%1` is missing").arg(QLatin1String(key)));
    json::requireObject(*value, key);
    return *value;
}

// A missing key and a value of another type end in the same error.
const Json& requiredArray(const Json& parent, const char* key)
{
    const Json* value = json::find(parent, key);
    if (!value || !value->is_array())
        throw JsonParseError(QStringLiteral("`%1` is not a list").arg(QLatin1String(key)));
    return *value;
}

// The three preset sections of a design, then its "font_styles" overrides (which may name a family that
// no section uses).
void extractFromSections(QStringList& list, const Json& design)
{
    for (const char* key : sectionKeys)
        FontsLoader::extractFontFamilies(list, objectOrEmpty(design, key));
    FontsLoader::extractFontFamilies(list, objectOrEmpty(design, "font_styles"));
}

QString listText(const QStringList& list)
{
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A file name taken from a remote address must stay a plain font file name inside the fonts folder:
// no path, a ".ttf" or ".otf" ending, and none of the names Windows reserves for devices ("CON.ttf"
// would open the console, whatever the ending).
bool isAcceptedFontFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\:*?\"<>|/");
    static const QRegularExpression deviceName(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"), QRegularExpression::CaseInsensitiveOption);
    const bool fontEnding = name.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive);
    // Only the part before the first dot is compared with the device names: "nul.bold.ttf" gives
    // "nul" and is refused. ".ttf" gives an empty base and is refused too.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return fontEnding && !base.isEmpty() && !deviceName.match(base).hasMatch()
        && std::none_of(
            name.cbegin(), name.cend(), [](QChar c) { return forbidden.contains(c) || c.unicode() < 32; });
}
} // namespace

FontsLoader::FontsLoader(std::shared_ptr<const AssetBundle> assets, QString documentsDirectory)
    : _assets(std::move(assets)), _documentsDirectory(std::move(documentsDirectory))
{
}

QString FontsLoader::documentsDirectory()
{
    const QString directory
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/fonts");
    QDir().mkpath(directory);
    return directory;
}

// Appends to what the list already holds, so one list can gather several sections without
// duplicates. With "A" listed, {"font_family":"A","title":{"font_family":"B"}} adds only "B",
// found by the recursion into "title". A value that is not an object leaves the list unchanged.
void FontsLoader::extractFontFamilies(QStringList& list, const Json& object)
{
    if (!object.is_object())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "font_family" && it.value().is_string()) {
            const QString family = QString::fromStdString(it.value().get_ref<const std::string&>());
            if (!list.contains(family))
                list.append(family);
        } else if (it.value().is_object()) {
            extractFontFamilies(list, it.value());
        }
    }
}

QStringList FontsLoader::_findFontFamilies(const Json& value)
{
    QStringList families;
    extractFontFamilies(families, value);
    return families;
}

// Walks the general design, then each localization's design followed by those of its brands. The
// first mention of a family fixes its place, and loadFonts registers in that order.
QStringList FontsLoader::_extractFontFamilies(const BuildConfig& buildConfig)
{
    QStringList families;
    const auto addDesign = [&families](const DesignConfig& design) {
        // Kept in a local because the section pointers below point into this tree.
        const Json json = design.toJson();
        for (const char* key : {sectionKeys[0], sectionKeys[1], sectionKeys[2], "font_styles"}) {
            if (const Json* section = json::find(json, key)) {
                for (const QString& family : _findFontFamilies(*section)) {
                    if (!families.contains(family))
                        families.append(family);
                }
            }
        }
    };
    addDesign(buildConfig.generalConfig.designConfig);
    for (const Localization& localization : buildConfig.localizations) {
        addDesign(localization.designConfig);
        for (const Brand& brand : localization.brands)
            addDesign(brand.config);
    }
    return families;
}

QStringList FontsLoader::_getFontsAssets() const
{
    QStringList fonts;
    for (const QString& key : _assets->manifest()) {
        // This prefix has no closing slash, so it is wider than the one loadFonts builds;
        // loadFonts narrows the choice to paths under "assets/fonts/".
        if (key.startsWith(QLatin1String("assets/fonts")))
            fonts.append(key);
    }
    return fonts;
}

Json FontsLoader::_getFontManifest() const
{
    const Json manifest = json::parse(_assets->load(manifestKey));
    // Checked here because callers iterate the result as a list of entries.
    if (!manifest.is_array())
        throw JsonParseError(QStringLiteral("`%1` is not a list").arg(manifestKey));
    return manifest;
}

QStringList FontsLoader::_getAllFilesFromDir(const QString& directory) const
{
    // Sorting by name makes the choice in loadFonts repeatable: with both "Brand.otf" and
    // "Brand.ttf" present, the first one listed, "Brand.otf", is taken.
    const QStringList files = QDir(directory).entryList(QDir::Files, QDir::Name);
    logI(QStringLiteral("Found %1 files in local dir").arg(files.size()));
    return files;
}

QStringList FontsLoader::_getLocalFonts() const
{
    QStringList fonts;
    for (const QString& file : _getAllFilesFromDir(_documentsDirectory)) {
        const QStringList parts = file.split(QLatin1Char('.'));
        // The text right after the first dot must be exactly "ttf" or "otf"; what stands before
        // that dot is the family name loadFonts compares with.
        if (parts.size() >= 2 && (parts[1] == u"ttf" || parts[1] == u"otf")) {
            logI(QStringLiteral("Found font %1 files in local dir").arg(file));
            fonts.append(file);
        }
    }
    return fonts;
}

// The family name inside a font file may differ from the one the design uses, so every family Qt
// finds in the bytes is recorded under the design's name with the given width. Qt reports unusable
// data as a negative id, which becomes an exception and ends the calling run.
void FontsLoader::registerFont(const QString& designFamily, const QByteArray& bytes, int width)
{
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        throw std::runtime_error(
            QStringLiteral("font of family %1 cannot be registered").arg(designFamily).toStdString());
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
        BrandFontFaces::add(designFamily, {family, width});
}

void FontsLoader::registerManifestFonts()
{
    // The try encloses both loops: the first font that fails ends the run, and fonts registered
    // before it stay registered.
    try {
        for (const Json& entry : _getFontManifest()) {
            const QString family = json::readString(entry, "family");
            const Json* fonts = json::find(entry, "fonts");
            // An entry without a family name or a list of fonts is passed over and does not count
            // as a failure.
            if (family.isEmpty() || !fonts || !fonts->is_array())
                continue;
            for (const Json& font : *fonts) {
                const QString asset = json::readString(font, "asset");
                registerFont(family, _assets->load(asset),
                    static_cast<int>(json::readTruncatedInt(font, "width", 100)));
                logI(QStringLiteral("Registered font family[%1] asset[%2]").arg(family, asset));
            }
        }
    } catch (const std::exception& e) {
        logE(QStringLiteral("Failed register application fonts"), QString::fromUtf8(e.what()));
    }
}

// Host and response are taken by value because the coroutine suspends while files load, when a
// caller's originals may be gone. The loader itself must also live until the task ends, as the
// folder is read after each wait. The first failure stops the task; files saved before it remain.
QCoro::Task<> FontsLoader::download(QString host, QByteArray response)
{
    const Json document = json::parse(response);
    json::requireObject(document, "configuration service document");
    QStringList families;
    // The general design may be absent, and so may a localization's; "brands" and each brand's
    // "config" and "localizations" must be there.
    if (const Json* general = json::find(document, "general_config")) {
        if (const Json* design = json::find(*general, "config"))
            extractFromSections(families, *design);
    }
    for (const Json& brand : requiredArray(document, "brands")) {
        extractFromSections(families, requiredObject(brand, "config"));
        for (const Json& localization : requiredArray(brand, "localizations")) {
            if (const Json* design = json::find(localization, "config"))
                extractFromSections(families, *design);
        }
    }
    orvane::log(QStringLiteral("FontsLoader. Founded fonts ") + listText(families));

    // Font files are fetched over TLS like the configuration itself.
    const QString base = QStringLiteral("https://") + host;
    for (const QString& text : std::as_const(families)) {
        if (!text.contains(QLatin1Char('/')) || !text.contains(QLatin1Char('.')))
            continue;
        orvane::log(QStringLiteral("Trying load font ") + text);
        const QString failure = QStringLiteral("Failed load font: [%1]").arg(text);
        const QString fileName = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
        // Checked before the request, so a refused name costs no download and never becomes part
        // of a path.
        if (!isAcceptedFontFileName(fileName))
            orvane::throwError(failure, QStringLiteral("not an accepted font file name: %1").arg(fileName),
                currentStackTrace());
        QByteArray bytes;
        try {
            // The replacement works on a copy, since QString::replace changes its object and the
            // list's text is still logged afterwards.
            bytes = co_await orvane::loadFile(
                base, QString(text).replace(QStringLiteral("http://"), QStringLiteral("https://")));
        } catch (...) {
            orvane::throwError(failure, std::current_exception(), currentStackTrace());
        }
        orvane::log(QStringLiteral("Saving font %1 to assets").arg(text));
        orvane::saveFile(bytes, _documentsDirectory + QLatin1Char('/') + fileName);
    }
}

// For each family the sources are tried in a fixed order: manifest, assets, then the fonts folder.
// The lists are read once before the loop. An exception for one family also leaves those after it
// unregistered.
void FontsLoader::loadFonts(const BuildConfig& buildConfig)
{
    try {
        const QStringList families = _extractFontFamilies(buildConfig);
        logI(QStringLiteral("Founded fonts ") + listText(families));
        const QStringList assets = _getFontsAssets();
        const Json manifest = _getFontManifest();
        const QStringList localFonts = _getLocalFonts();

        for (const QString& family : families) {
            // The manifest name has to contain the design's name, not the reverse: "Brand Sans"
            // covers the family "Brand", but "Brand" does not cover "Brand Sans".
            const bool declared = std::any_of(manifest.begin(), manifest.end(), [&family](const Json& entry) {
                const Json* name = json::find(entry, "family");
                return name && name->is_string()
                    && QString::fromStdString(name->get_ref<const std::string&>()).contains(family);
            });
            // Nothing is registered for these here, so they depend on registerManifestFonts having
            // run.
            if (declared) {
                logT(QStringLiteral("Skip font family %1 from FontManifest").arg(family));
                continue;
            }
            const QString prefix = QStringLiteral("assets/fonts/") + family;
            // The first path with the prefix wins, such as "assets/fonts/Brand-Regular.ttf" for
            // "Brand"; it is registered with the default width of 100.
            const auto asset = std::find_if(assets.cbegin(), assets.cend(),
                [&prefix](const QString& path) { return path.startsWith(prefix); });
            if (asset != assets.cend()) {
                registerFont(family, _assets->load(*asset));
                continue;
            }
            logW(QStringLiteral("Not found asset for font family %1 trying load in local").arg(family));
            const auto local = std::find_if(localFonts.cbegin(), localFonts.cend(),
                [&family](const QString& file) { return file.section(QLatin1Char('.'), 0, 0) == family; });
            // A family found nowhere is no failure: the loop goes on with the next one.
            if (local == localFonts.cend())
                continue;
            logI(QStringLiteral("Found local file for font family %1").arg(*local));
            QFile file(_documentsDirectory + QLatin1Char('/') + *local);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            registerFont(family, file.readAll());
        }
    } catch (const std::exception& e) {
        logE(QStringLiteral("Failed load fonts"), QString::fromUtf8(e.what()));
    }
}
