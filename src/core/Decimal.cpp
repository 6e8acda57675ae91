/*
 * Does exact decimal arithmetic on a big integer and a count of fraction digits. Text is parsed
 * straight into the shortest form, while arithmetic and rounding first compute on the mantissas
 * and then call normalise() to restore it. Equality, comparison and text output rely on that form,
 * so any new code that changes the mantissa or the scale must leave it intact. Where two scales
 * differ, the value with the smaller one is multiplied up by a power of ten, so no digit is lost.
 */
#include "Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
using Integer = boost::multiprecision::cpp_int;

// 10^n; the powers every amount needs are computed once.
Integer pow10(std::int64_t n)
{
    // Holds 10^0 to 10^39 and is built on first use; larger powers are computed at each call.
    static const std::array<Integer, 40> table = [] {
        std::array<Integer, 40> powers;
        powers[0] = 1;
        for (std::size_t i = 1; i < powers.size(); ++i)
            powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    // n must not be negative: it would pass this test and index far outside the table. Callers
    // pass a scale or a positive difference of scales.
    if (n < static_cast<std::int64_t>(table.size()))
        return table[static_cast<std::size_t>(n)];
    return boost::multiprecision::pow(Integer(10), static_cast<unsigned>(n));
}

// The integer written by a run of ASCII digits, read 18 digits at a time.
Integer integerFromDigits(std::string_view digits)
{
    constexpr std::size_t chunk = 18;
    Integer result;
    std::size_t at = 0;
    // The first group takes the odd digits so that each later one is a full 18, which fits 64
    // bits. Twenty digits are read as 2 and 18: the first part times 10^18 plus the second.
    std::size_t length = digits.size() % chunk;
    if (length == 0)
        length = chunk;
    while (at < digits.size()) {
        std::uint64_t part = 0;
        for (const char c : digits.substr(at, length))
            part = part * 10 + static_cast<std::uint64_t>(c - '0');
        result = at == 0 ? Integer(part) : result * pow10(static_cast<std::int64_t>(length)) + part;
        at += length;
        length = chunk;
    }
    return result;
}

std::string absoluteDigits(const Integer& mantissa)
{
    const Integer magnitude = boost::multiprecision::abs(mantissa);
    // The common case skips the big-integer conversion; 64 bits need at most 20 digits, so the
    // buffer is large enough.
    if (magnitude <= std::numeric_limits<std::uint64_t>::max()) {
        std::array<char, 24> buffer{};
        const auto small = magnitude.convert_to<std::uint64_t>();
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), small).ptr;
        return std::string(buffer.data(), end);
    }
    return magnitude.str();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

Decimal::Decimal(Integer mantissa, int scale) : _mantissa(std::move(mantissa)), _scale(scale)
{
    normalise();
}

void Decimal::normalise()
{
    if (_mantissa.is_zero()) {
        _scale = 0;
        return;
    }
    // 1250 with scale 2 becomes 125 with scale 1. The loop stops at scale 0, so the zeros of an
    // integer such as 100 stay.
    while (_scale > 0 && boost::multiprecision::integer_modulus(_mantissa, 10) == 0) {
        _mantissa /= 10;
        --_scale;
    }
}

// Collects digits, point and exponent in one scan, then works out the scale and checks the size
// before building a big integer. "-0.050" collects "50" with three fraction digits; dropping the
// trailing zero leaves 5 with scale 2, and the sign goes on last.
std::optional<Decimal> Decimal::tryParse(std::string_view text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';

    // Significant digits of the mantissa (no leading zeros, no point) and how many followed the point.
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (isDigit(c)) {
            anyDigit = true;
            // Leading zeros are not stored, but those after the point still count as fraction
            // digits: "0.05" gives "5" and 2.
            if (!digits.empty() || c != '0')
                digits.push_back(c);
            if (afterPoint)
                ++fractionDigits;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negativeExponent = text[at++] == '-';
        const std::size_t exponentStart = at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (exponent < 1'000'000'000) // saturates far beyond any accepted size
                exponent = exponent * 10 + (text[at] - '0');
        }
        if (at == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;

    // A positive exponent moves the point right, a negative one left. "1.5E-3" has digits "15" and
    // scale 1 + 3 = 4; "1e+20" has scale -20.
    std::int64_t scale = fractionDigits - exponent;
    while (scale > 0 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    // Every spelling of zero ends here, "-0" and "0e5000" included, before the size limit could
    // reject it.
    if (digits.empty())
        return Decimal();
    // For "1e+20" this is 1 + 20 = 21 digits before the point. "1e999" needs 1000 and passes,
    // "1e1000" needs 1001 and is refused without its power being computed.
    const std::int64_t integerDigits = static_cast<std::int64_t>(digits.size()) - scale;
    if (integerDigits > maxDigits || scale > maxDigits)
        return std::nullopt;

    Integer mantissa = integerFromDigits(digits);
    // A stored scale is never negative, so the missing zeros go into the mantissa.
    if (scale < 0) {
        mantissa *= pow10(-scale);
        scale = 0;
    }
    if (negative)
        mantissa = -mantissa;
    // No trailing zeros are left after the point: already the shortest form.
    return Decimal(std::move(mantissa), static_cast<int>(scale), Shortest{});
}

std::optional<Decimal> Decimal::tryParse(const QString& text)
{
    // Digits of other scripts become multi-byte sequences in UTF-8, which the digit test refuses.
    const QByteArray utf8 = text.toUtf8();
    return tryParse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

Decimal Decimal::parse(std::string_view text)
{
    if (auto value = tryParse(text))
        return std::move(*value);
    // Quotes at most 64 characters, so a huge input does not make a huge message.
    throw DecimalParseError("not a decimal number: " + std::string(text.substr(0, 64)));
}

Decimal Decimal::parse(const QString& text)
{
    if (auto value = tryParse(text))
        return std::move(*value);
    throw DecimalParseError("not a decimal number: " + text.left(64).toStdString());
}

std::string Decimal::toStdString() const
{
    std::string digits = absoluteDigits(_mantissa);
    if (_scale > 0) {
        const auto scale = static_cast<std::size_t>(_scale);
        // Pads until one digit stands before the point: mantissa 5 with scale 2 becomes "005",
        // then "0.05".
        if (digits.size() <= scale)
            digits.insert(0, scale + 1 - digits.size(), '0');
        digits.insert(digits.size() - scale, 1, '.');
    }
    if (_mantissa.sign() < 0)
        digits.insert(0, 1, '-');
    return digits;
}

QString Decimal::toString() const
{
    return QString::fromStdString(toStdString());
}

QString Decimal::toFixed(int decimals) const
{
    decimals = std::max(decimals, 0);
    // Rounding leaves a scale of at most `decimals`, so the zero count below cannot be negative.
    // 12.5 with three decimals gets two zeros, "12.500". A small negative such as -0.004 with two
    // decimals rounds to zero and prints "0.00" without a sign.
    const Decimal value = rounded(decimals, Rounding::HalfAwayFromZero);
    std::string text = value.toStdString();
    if (decimals > 0) {
        if (value._scale == 0)
            text.push_back('.');
        text.append(static_cast<std::size_t>(decimals - value._scale), '0');
    }
    return QString::fromStdString(text);
}

double Decimal::toDouble() const
{
    // Goes through text because from_chars rounds once, to the nearest double; dividing two
    // converted numbers could round several times.
    const std::string text = toStdString();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A mantissa below 10^scale means the value is between -1 and 1, so the range error was an
    // underflow.
    if (error == std::errc::result_out_of_range) // too small for a double is 0, too large is infinite
        return boost::multiprecision::abs(_mantissa) < pow10(_scale) ? 0.0 : sign() * HUGE_VAL;
    return value;
}

Decimal Decimal::rounded(int decimals, Rounding mode) const
{
    decimals = std::max(decimals, 0);
    if (_scale <= decimals)
        return *this;
    const Integer divisor = pow10(_scale - decimals);
    Integer quotient;
    Integer remainder;
    // The remainder has the sign of the mantissa, and the cases below rely on it. For -1.239 to
    // two decimals, -1239 / 10 gives -123 and remainder -9: Floor and HalfAwayFromZero step to
    // -124, the other two keep -123.
    boost::multiprecision::divide_qr(_mantissa, divisor, quotient, remainder); // quotient toward zero
    const int remainderSign = remainder.sign();
    switch (mode) {
    case Rounding::TowardZero:
        break;
    case Rounding::Floor:
        if (remainderSign < 0)
            --quotient;
        break;
    case Rounding::Ceiling:
        if (remainderSign > 0)
            ++quotient;
        break;
    case Rounding::HalfAwayFromZero:
        if (boost::multiprecision::abs(remainder) * 2 >= divisor)
            quotient += remainderSign;
        break;
    }
    // This constructor normalises, which a carry can make necessary: 1.999 to two decimals gives
    // 200 with scale 2, stored as 2 with scale 0.
    return Decimal(std::move(quotient), decimals);
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    result._mantissa = -result._mantissa;
    return result;
}

Decimal& Decimal::operator+=(const Decimal& other)
{
    if (_scale == other._scale) {
        _mantissa += other._mantissa;
    } else if (_scale < other._scale) {
        _mantissa *= pow10(other._scale - _scale);
        _mantissa += other._mantissa;
        _scale = other._scale;
    } else {
        _mantissa += other._mantissa * pow10(_scale - other._scale);
    }
    // Sums can end in zeros: 0.5 + 0.5 is 10 with scale 1 and must become 1 with scale 0.
    normalise();
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& other)
{
    // The negation is a separate copy, so subtracting a value from itself works.
    return *this += -other;
}

Decimal& Decimal::operator*=(const Decimal& other)
{
    _mantissa *= other._mantissa;
    _scale += other._scale;
    // 0.5 * 0.2 gives 10 with scale 2, which is shortened to 1 with scale 1.
    normalise();
    return *this;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    // Different signs settle the order without scaling either mantissa.
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    // Both sides are compared at the larger scale: 1.5 against 1.25 becomes 150 against 125. In
    // shortest form, different scales mean different values, so the result is equal exactly when
    // operator== holds.
    int order = 0;
    if (a._scale == b._scale)
        order = a._mantissa.compare(b._mantissa);
    else if (a._scale < b._scale)
        order = Decimal::Integer(a._mantissa * pow10(b._scale - a._scale)).compare(b._mantissa);
    else
        order = a._mantissa.compare(Decimal::Integer(b._mantissa * pow10(a._scale - b._scale)));
    return order <=> 0;
}
