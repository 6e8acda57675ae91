#pragma once

#include "JsonTreeBuilder.h"

// RapidJSON is included through this header only, so that every use of it is compiled alike: with SSE2, its
// reader copies strings 16 bytes at a time.
#if defined(__SSE2__) || defined(_M_X64)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <QByteArray>

#include <cstdint>

// How every JSON text is read: numbers come as their text (converted by JsonTreeEvents: the reader's own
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

// Hands the RapidJSON reader's events to a JsonTreeBuilder, with numbers as strtod and the JSON library
// read them: non-negative integers as unsigned, negative ones as signed, integers beyond 64 bits and every
// other number as correctly rounded reals (a real too close to zero as zero). Refuses what the reader lets
// through although no JSON text can hold it: a real beyond the range of double, and an escaped low
// surrogate without a high one before it (written out as the UTF-8 form of the surrogate, which is not
// UTF-8).
class JsonTreeEvents {
public:
    bool Null() { return _builder.null(); }
    bool Bool(bool value) { return _builder.boolean(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy);
    bool String(const char* text, rapidjson::SizeType length, bool copy);
    bool Key(const char* text, rapidjson::SizeType length, bool copy);
    bool StartObject() { return _builder.startObject(); }
    bool EndObject(rapidjson::SizeType /*members*/) { return _builder.endObject(); }
    bool StartArray() { return _builder.startArray(); }
    bool EndArray(rapidjson::SizeType /*elements*/) { return _builder.endArray(); }
    // Numbers come as text only; these are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

    // Why an event was refused (the reader reports it as its termination by the handler).
    const char* refusal() const { return _refusal; }
    JsonTreeBuilder& builder() { return _builder; }

private:
    bool refuse(const char* why)
    {
        _refusal = why;
        return false;
    }

    JsonTreeBuilder _builder;
    const char* _refusal = nullptr;
};
