#pragma once

#include <QString>

#include <boost/multiprecision/cpp_int.hpp>

#include <compare>
#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A text is not a decimal number (or is one of absurd size).
class DecimalParseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An exact decimal number for money amounts: value = mantissa / 10^scale. The value is always kept in
// its shortest form (no trailing zeros in the fraction, zero has scale 0), so equal values have equal
// representations and the text form needs no trimming. Small mantissas live inside the object, so
// copies of everyday amounts do not allocate.
class Decimal {
public:
    enum class Rounding {
        TowardZero, // 1.239 -> 1.23, -1.239 -> -1.23
        Floor, // toward minus infinity: -12.3 -> -13
        Ceiling, // toward plus infinity: 12.3 -> 13
        HalfAwayFromZero, // 0.125 -> 0.13, -0.125 -> -0.13
    };

    // Parsed texts may not need more digits than this before or after the point: outside input must
    // not make a single amount cost megabytes.
    static constexpr int maxDigits = 1000;

    Decimal() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>) Decimal(T value) // implicit: every integer is a decimal
        : _mantissa(value)
    {
    }

    // Plain decimal text: an optional sign, digits with an optional fraction, an optional exponent
    // ("12", "-0.05", "+3.", ".5", "1e+20", "1.5E-3"). No blanks, no group separators.
    static std::optional<Decimal> tryParse(std::string_view text);
    static std::optional<Decimal> tryParse(const QString& text);
    static std::optional<Decimal> tryParse(const char* text) { return tryParse(std::string_view(text)); }
    static Decimal parse(std::string_view text); // throws DecimalParseError
    static Decimal parse(const QString& text);
    static Decimal parse(const char* text) { return parse(std::string_view(text)); }

    // Shortest exact text, never in exponent form: "12.5", "0", "100", "-0.05".
    QString toString() const;
    std::string toStdString() const;
    // Exactly `decimals` digits after the point (none and no point for 0), rounded half away from zero.
    QString toFixed(int decimals) const;
    // The nearest double.
    double toDouble() const;

    // The value with at most `decimals` (>= 0) digits after the point.
    Decimal rounded(int decimals, Rounding mode) const;

    // Digits after the point in the shortest form.
    int scale() const { return _scale; }
    int sign() const { return _mantissa.sign(); }
    bool isZero() const { return _mantissa.is_zero(); }
    bool isInteger() const { return _scale == 0; }

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other);
    Decimal& operator-=(const Decimal& other);
    Decimal& operator*=(const Decimal& other);
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }

    friend bool operator==(const Decimal& a, const Decimal& b)
    {
        return a._scale == b._scale && a._mantissa == b._mantissa;
    }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    using Integer = boost::multiprecision::cpp_int;

    Decimal(Integer mantissa, int scale);
    // For a mantissa and scale already in the shortest form.
    struct Shortest { };
    Decimal(Integer mantissa, int scale, Shortest) : _mantissa(std::move(mantissa)), _scale(scale) { }
    void normalise();

    Integer _mantissa;
    int _scale = 0;
};
