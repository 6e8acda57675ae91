#include "JsonEvents.h"

#include "Json.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

namespace {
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

JsonNumber readJsonNumber(std::string_view text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const bool negative = text.front() == '-';
    JsonNumber number;
    if (std::none_of(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
        if (negative && std::from_chars(begin, end, number.signedValue).ec == std::errc()) {
            number.kind = JsonNumber::Kind::Signed;
            return number;
        }
        if (!negative && std::from_chars(begin, end, number.unsignedValue).ec == std::errc()) {
            number.kind = JsonNumber::Kind::Unsigned;
            return number;
        }
        // Beyond 64 bits: a real.
    }
    number.kind = JsonNumber::Kind::Real;
    if (std::from_chars(begin, end, number.realValue).ec == std::errc())
        return number;
    if (decimalOrder(text) >= 0)
        number.kind = JsonNumber::Kind::TooLarge;
    else
        number.realValue = negative ? -0.0 : 0.0;
    return number;
}

bool holdsSurrogate(std::string_view text)
{
    // A surrogate's UTF-8 form is 0xED followed by 0xA0 or more.
    const char* const end = text.data() + text.size();
    for (const char* lead = text.data();
         (lead = static_cast<const char*>(std::memchr(lead, 0xED, static_cast<std::size_t>(end - lead))));
         ++lead) {
        if (end - lead > 1 && static_cast<unsigned char>(lead[1]) >= 0xA0)
            return true;
    }
    return false;
}

void throwJsonReadError(const rapidjson::ParseResult& result, const char* refusal)
{
    const char* reason = result.Code() == rapidjson::kParseErrorTermination && refusal
        ? refusal
        : rapidjson::GetParseError_En(result.Code());
    throw JsonParseError(
        QStringLiteral("invalid JSON at offset %1: %2").arg(result.Offset()).arg(QLatin1String(reason)));
}
