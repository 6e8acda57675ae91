/*
 * Converts text styles between JSON and values that QFont can use. Letter spacing is held twice,
 * in pixels for drawing and in percent of the size for JSON, and make, fromJson and withFontSize
 * each set the pair together. Absent numbers stay absent until a getter supplies a default.
 */
#include "TextStyle.h"

#include "BrandFontFaces.h"
#include "ValueCodecs.h"

#include <cmath>

namespace {
const QStringList& designFallback()
{
    static const QStringList fallback{QStringLiteral("Pragmatica")};
    return fallback;
}

// A family given as the path of a font file names the file: "fonts/Brand-Bold.ttf" is Brand-Bold.
QString familyFromText(const QString& text)
{
    if (!text.contains(QLatin1Char('/')))
        return text;
    // Cutting at the last slash first keeps dots in folder names out of the search; the name then
    // ends at its first dot, so "fonts/Brand.v2.ttf" gives Brand.
    QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    if (const auto dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    return name;
}

std::optional<double> readNumber(const Json& json, const char* key)
{
    const Json* value = json::find(json, key);
    return value ? asDoubleNullable(*value) : std::nullopt;
}

Json numberOrNull(std::optional<double> value)
{
    return value ? Json(*value) : Json(nullptr);
}
} // namespace

TextStyle TextStyle::make(QString family, std::optional<double> size, std::optional<double> letterSpacing,
    std::optional<double> height, std::optional<double> weight, std::optional<double> width)
{
    TextStyle style;
    style._family = std::move(family);
    style._fallback = designFallback();
    style._size = size;
    // Percent needs a size to refer to, so without one, or with size 0, the spacing is dropped.
    // Spacing 0.8 at size 16 gives 5 percent.
    if (size && letterSpacing && *size != 0) {
        style._letterSpacing = letterSpacing;
        style._letterSpacingPercent = *letterSpacing / *size * 100;
    }
    style._height = height;
    style._weight = weight;
    style._width = width;
    return style;
}

TextStyle TextStyle::fromJson(const Json& json)
{
    const Json* family = json::find(json, "font_family");
    if (!family || !family->is_string())
        throw JsonParseError(QStringLiteral("text style without a `font_family` text"));
    TextStyle style;
    style._family = familyFromText(QString::fromStdString(family->get_ref<const std::string&>()));
    style._fallback = designFallback();
    style._size = readNumber(json, "size");
    const std::optional<double> percent = readNumber(json, "letter_spacing");
    // 5 percent at size 16 gives 0.8 pixels; a percent without a size is dropped.
    if (style._size && percent) {
        style._letterSpacingPercent = percent;
        style._letterSpacing = *style._size * *percent / 100;
    }
    style._height = readNumber(json, "height");
    style._weight = readNumber(json, "weight");
    style._width = readNumber(json, "width");
    return style;
}

Json TextStyle::toJson() const
{
    Json json = Json::object();
    // Size, height and letter spacing are written as null when absent, while weight and width are
    // left out; readNumber takes both forms as absent.
    json["size"] = numberOrNull(_size);
    json["height"] = numberOrNull(_height);
    json["font_family"] = _family.toStdString();
    json["letter_spacing"] = numberOrNull(_letterSpacingPercent);
    if (_weight)
        json["weight"] = *_weight;
    if (_width)
        json["width"] = *_width;
    return json;
}

TextStyle TextStyle::withFontSize(double size) const
{
    TextStyle copy = *this;
    copy._size = size;
    // 0.8 pixels at the new size 20 become 4 percent; size 0 leaves no percent to give.
    if (_letterSpacing)
        copy._letterSpacingPercent = size != 0 ? std::optional(*_letterSpacing / size * 100) : std::nullopt;
    return copy;
}

int TextStyle::qtWeight() const
{
    if (!_weight)
        return QFont::Normal;
    return std::clamp(static_cast<int>(std::lround(*_weight)), 1, 1000);
}

int TextStyle::qtStretch() const
{
    if (!_width)
        return QFont::AnyStretch;
    // Rounding comes before the clamp, so 0.3 becomes 0 and then 1; a result of 0 would mean
    // QFont::AnyStretch, as if no width were set.
    return std::clamp(static_cast<int>(std::lround(*_width)), 1, 4000);
}

QFont TextStyle::font() const
{
    return BrandFontFaces::fontFor(*this);
}
