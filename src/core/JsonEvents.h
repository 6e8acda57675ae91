#pragma once

// RapidJSON is included through this header only, so that every use of it is compiled alike: with SSE2, its
// reader copies strings 16 bytes at a time. Those loads are aligned, so they may read up to 15 bytes past the
// text's end but never into another page; AddressSanitizer reports them all the same, so a build with it
// reads a byte at a time.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(__SANITIZE_ADDRESS__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include "Json.h"

#include <QByteArray>

#include <cstdint>
#include <string_view>

// How every JSON text is read: numbers come as their text (converted by JsonEvents: the reader's own
// correctly rounding conversion crashes on some long numbers), and nesting is followed on the reader's own
// stack instead of by recursion, so that no depth of nesting can overflow the thread's stack.
inline constexpr unsigned jsonReaderFlags
    = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
// The same, checking the UTF-8 of each string as it is read (which turns off the fast copying of strings).
inline constexpr unsigned jsonCheckingReaderFlags = jsonReaderFlags | rapidjson::kParseValidateEncodingFlag;

// Reads one whole JSON text into `handler`. Invalid UTF-8 is refused: a text that is valid UTF-8 as a whole
// is read without checking each string (outside strings only ASCII is valid anyway), any other is read with
// the check, which tells where it goes wrong. A leading byte-order mark is skipped (Windows editors write
// one); the reader's offsets count from the text's first byte. The text ends at its first NUL byte, as with
// the JSON library's own parse (a C producer may send the NUL that ends its string): the reader stops at a
// NUL, and QByteArray keeps one after its last byte.
template <class Handler>
rapidjson::ParseResult readJsonText(const QByteArray& text, Handler& handler)
{
    constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const qsizetype start = text.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    rapidjson::StringStream stream(text.constData() + start);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = text.isValidUtf8()
        ? reader.Parse<jsonReaderFlags>(stream, handler)
        : reader.Parse<jsonCheckingReaderFlags>(stream, handler);
    if (result.IsError())
        return rapidjson::ParseResult(result.Code(), result.Offset() + static_cast<std::size_t>(start));
    return result;
}

// A JSON number as strtod and the JSON library read it: non-negative integers as unsigned, negative ones as
// signed, integers beyond 64 bits and every other number as correctly rounded reals (a real too close to
// zero as zero); a real beyond the range of double is too large for any JSON value.
struct JsonNumber {
    enum class Kind { Unsigned, Signed, Real, TooLarge };
    Kind kind = Kind::Unsigned;
    std::uint64_t unsignedValue = 0;
    std::int64_t signedValue = 0;
    double realValue = 0;
};
JsonNumber readJsonNumber(std::string_view text);

// The reader has checked the UTF-8 of the text, so a surrogate in a string can only have come from an
// escaped low surrogate without a high one before it (written out as the UTF-8 form of the surrogate,
// which is not UTF-8).
bool holdsSurrogate(std::string_view text);

static_assert(json::maxNesting == 512, "JsonEvents' refusal names the limit");

// Hands the RapidJSON reader's events to a builder of one JSON value (JsonTreeBuilder, JsonDocumentBuilder),
// with numbers converted by readJsonNumber and strings and names as views into the reader's buffer, valid
// for the event only. Refuses what the reader lets through although no JSON text can hold it: a real
// beyond the range of double, and an escaped lone low surrogate; and nesting deeper than json::maxNesting.
template <class Builder>
class JsonEvents {
public:
    template <class... Args>
    explicit JsonEvents(Args&&... args) : _builder(std::forward<Args>(args)...)
    {
    }

    bool Null() { return _builder.null(); }
    bool Bool(bool value) { return _builder.boolean(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/)
    {
        const JsonNumber number = readJsonNumber(std::string_view(text, length));
        switch (number.kind) {
        case JsonNumber::Kind::Unsigned:
            return _builder.unsignedInteger(number.unsignedValue);
        case JsonNumber::Kind::Signed:
            return _builder.integer(number.signedValue);
        case JsonNumber::Kind::Real:
            return _builder.real(number.realValue);
        case JsonNumber::Kind::TooLarge:
            break;
        }
        return refuse("Number too big to be stored in double.");
    }
    bool String(const char* text, rapidjson::SizeType length, bool /*copy*/)
    {
        const std::string_view value(text, length);
        return holdsSurrogate(value) ? refuse(surrogateRefusal) : _builder.string(value);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/)
    {
        const std::string_view name(text, length);
        return holdsSurrogate(name) ? refuse(surrogateRefusal) : _builder.key(name);
    }
    bool StartObject() { return enter() && _builder.startObject(); }
    bool EndObject(rapidjson::SizeType /*members*/)
    {
        --_depth;
        return _builder.endObject();
    }
    bool StartArray() { return enter() && _builder.startArray(); }
    bool EndArray(rapidjson::SizeType /*elements*/)
    {
        --_depth;
        return _builder.endArray();
    }
    // Numbers come as text only; these are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

    // Why an event was refused (the reader reports it as its termination by the handler).
    const char* refusal() const { return _refusal; }
    Builder& builder() { return _builder; }

private:
    static constexpr auto surrogateRefusal = "The surrogate pair in string is invalid.";

    bool refuse(const char* why)
    {
        _refusal = why;
        return false;
    }
    bool enter() { return ++_depth <= json::maxNesting || refuse("Nested deeper than 512 levels."); }

    Builder _builder;
    const char* _refusal = nullptr;
    int _depth = 0;
};

// Throws JsonParseError "invalid JSON at offset N: reason" for a text the reader did not accept.
[[noreturn]] void throwJsonReadError(const rapidjson::ParseResult& result, const char* refusal);

// Reads one whole JSON text into the builder of `events`; throws JsonParseError when the text is not JSON.
template <class Builder>
void readJsonInto(const QByteArray& text, JsonEvents<Builder>& events)
{
    const rapidjson::ParseResult result = readJsonText(text, events);
    if (result.IsError())
        throwJsonReadError(result, events.refusal());
}
