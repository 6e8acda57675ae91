#include "JsonTreeEvents.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace {
constexpr auto surrogateRefusal = "The surrogate pair in string is invalid.";

// The reader has checked the UTF-8 of the text, so a surrogate (0xED followed by 0xA0 or more) can only
// have come from an escape.
bool holdsSurrogate(const char* text, std::size_t length)
{
    const char* const end = text + length;
    for (const char* lead = text;
         (lead = static_cast<const char*>(std::memchr(lead, 0xED, static_cast<std::size_t>(end - lead))));
         ++lead) {
        if (end - lead > 1 && static_cast<unsigned char>(lead[1]) >= 0xA0)
            return true;
    }
    return false;
}

// The power of ten of the first significant digit of a number that is not zero, written as the reader
// checked it: -?digits[.digits][(e|E)[+|-]digits]. Only its sign matters: it tells a number too large
// for a double from one too close to zero.
std::int64_t decimalOrder(std::string_view number)
{
    std::int64_t integerDigits = 0;
    std::int64_t leadingZeros = 0;
    bool afterPoint = false;
    bool significant = false;
    std::size_t at = number.front() == '-' ? 1 : 0;
    for (; at < number.size() && number[at] != 'e' && number[at] != 'E'; ++at) {
        if (number[at] == '.') {
            afterPoint = true;
            continue;
        }
        if (!afterPoint)
            ++integerDigits;
        if (!significant && number[at] == '0')
            ++leadingZeros;
        else
            significant = true;
    }
    std::int64_t exponent = 0;
    if (at < number.size()) {
        const bool negative = number[++at] == '-';
        if (number[at] == '-' || number[at] == '+')
            ++at;
        // Saturates far beyond the range of double.
        for (; at < number.size() && exponent < 1'000'000'000; ++at)
            exponent = exponent * 10 + (number[at] - '0');
        if (negative)
            exponent = -exponent;
    }
    return integerDigits - 1 - leadingZeros + exponent;
}
} // namespace

bool JsonTreeEvents::RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/)
{
    const char* const end = text + length;
    const bool negative = *text == '-';
    if (std::none_of(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
        if (negative) {
            std::int64_t integer = 0;
            if (std::from_chars(text, end, integer).ec == std::errc())
                return _builder.integer(integer);
        } else {
            std::uint64_t integer = 0;
            if (std::from_chars(text, end, integer).ec == std::errc())
                return _builder.unsignedInteger(integer);
        }
        // Beyond 64 bits: a real.
    }
    double real = 0;
    if (std::from_chars(text, end, real).ec == std::errc())
        return _builder.real(real);
    if (decimalOrder(std::string_view(text, length)) >= 0)
        return refuse("Number too big to be stored in double.");
    return _builder.real(negative ? -0.0 : 0.0);
}

bool JsonTreeEvents::String(const char* text, rapidjson::SizeType length, bool /*copy*/)
{
    if (holdsSurrogate(text, length))
        return refuse(surrogateRefusal);
    return _builder.string(std::string(text, length));
}

bool JsonTreeEvents::Key(const char* text, rapidjson::SizeType length, bool /*copy*/)
{
    if (holdsSurrogate(text, length))
        return refuse(surrogateRefusal);
    return _builder.key(std::string(text, length));
}
