#pragma once

#include "Json.h"

#include <QFont>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One text style of the design: family, size, letter spacing, line height and the "wght" / "wdth"
// font variation axes. Read in QML through the gadget properties; `font` is the QFont to bind to a
// Text's font (family resolved to an installed face, weight and stretch applied), and a style with a
// line height is laid out with `lineHeightMode: Text.FixedHeight` and `lineHeight: lineHeightPixels`.
class TextStyle {
    Q_GADGET
    Q_PROPERTY(QString family READ fontFamily)
    Q_PROPERTY(double pixelSize READ pixelSize)
    Q_PROPERTY(double letterSpacing READ letterSpacingPixels)
    Q_PROPERTY(double lineHeight READ lineHeightFactor)
    Q_PROPERTY(double lineHeightPixels READ lineHeightPixels)
    Q_PROPERTY(int weight READ qtWeight)
    Q_PROPERTY(int stretch READ qtStretch)
    Q_PROPERTY(QFont font READ font)

public:
    // The size a style without one is drawn at.
    static constexpr double defaultFontSize = 14;

    TextStyle() = default;

    // A style given in logical pixels (letter spacing in pixels, not percent).
    static TextStyle make(QString family, std::optional<double> size, std::optional<double> letterSpacing,
        std::optional<double> height, std::optional<double> weight = std::nullopt,
        std::optional<double> width = std::nullopt);

    // Throws JsonParseError when "font_family" is missing or not a text.
    static TextStyle fromJson(const Json& json);
    Json toJson() const;

    // The same style at another size; the letter spacing keeps its pixel value.
    TextStyle withFontSize(double size) const;

    const QString& fontFamily() const { return _family; }
    const QStringList& fontFamilyFallback() const { return _fallback; }
    std::optional<double> fontSize() const { return _size; }
    std::optional<double> letterSpacing() const { return _letterSpacing; }
    std::optional<double> height() const { return _height; }
    std::optional<double> weight() const { return _weight; }
    std::optional<double> width() const { return _width; }

    double pixelSize() const { return _size.value_or(defaultFontSize); }
    double letterSpacingPixels() const { return _letterSpacing.value_or(0); }
    // 0 when the style leaves the line height to the font.
    double lineHeightFactor() const { return _height.value_or(0); }
    double lineHeightPixels() const { return _height ? *_height * pixelSize() : 0; }
    int qtWeight() const;
    // QFont::AnyStretch (0) when the style has no width axis.
    int qtStretch() const;
    QFont font() const;

    bool operator==(const TextStyle& other) const = default;

private:
    QString _family;
    QStringList _fallback;
    std::optional<double> _size;
    std::optional<double> _letterSpacing;
    // The spacing as written in the document (percent of the size), kept so a document reads back
    // exactly what it held.
    std::optional<double> _letterSpacingPercent;
    std::optional<double> _height;
    std::optional<double> _weight;
    std::optional<double> _width;
};

Q_DECLARE_METATYPE(TextStyle)
