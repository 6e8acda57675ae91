/*
 * Reads colours and numbers from configuration values and writes colours back as text. A bad
 * colour throws, while a bad number is only reported as absent.
 */
#include "ValueCodecs.h"

#include <algorithm>

namespace {
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
} // namespace

QColor asColor(const QString& text)
{
    QString digits = text;
    // Six digits, or seven characters with the hash, lack alpha. The prefix goes before the hash,
    // so "#112233" becomes "ff#112233" and, once the hash is removed, "ff112233".
    if (digits.size() == 6 || digits.size() == 7)
        digits.prepend(QStringLiteral("ff"));
    if (const auto hash = digits.indexOf(QLatin1Char('#')); hash >= 0)
        digits.remove(hash, 1);
    bool ok = false;
    // Up to 64 bits are accepted like any integer; the colour is the low 32 bits.
    const qulonglong value = digits.size() <= 16 ? digits.toULongLong(&ok, 16) : 0;
    // toULongLong also accepts surrounding spaces, a sign or a 0x prefix; this check rejects
    // those.
    const bool onlyDigits = std::all_of(digits.cbegin(), digits.cend(), isHexDigit);
    if (!ok || !onlyDigits)
        throw JsonParseError(QStringLiteral("`%1` is not a colour").arg(text));
    return QColor::fromRgba(static_cast<QRgb>(value & 0xffffffffu));
}

QString colorToText(const QColor& color)
{
    return QStringLiteral("#%1").arg(color.rgba(), 8, 16, QLatin1Char('0'));
}

std::optional<double> asDoubleNullable(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    QString text = QString::fromStdString(value.get_ref<const std::string&>());
    // Lets a number with grouped digits through: "1 200" is read as 1200.
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}
