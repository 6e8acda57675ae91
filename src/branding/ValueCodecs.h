#pragma once

#include "Json.h"

#include <QColor>
#include <QString>

#include <optional>

// Value encodings of the build configuration: colours as hexadecimal texts, numbers as JSON numbers
// or texts.

// A colour from "#RRGGBB" / "RRGGBB" (opaque) or "#AARRGGBB" / "AARRGGBB". Texts of other lengths are
// read as a plain hexadecimal number, so "#abc" is a fully transparent colour. Throws JsonParseError
// when the text is not hexadecimal.
QColor asColor(const QString& text);

// "#" and the 32-bit ARGB value in lower-case hexadecimal, eight digits.
QString colorToText(const QColor& color);

// A JSON number as is; a text without its spaces read as a number; anything else (or a text that is
// no number) is absent.
std::optional<double> asDoubleNullable(const Json& value);
