#pragma once

#include "JsonTreeBuilder.h"

#include <rapidjson/reader.h>

#include <cstdint>

// How every JSON text is read: invalid UTF-8 is refused, numbers come as their text (converted here: the
// reader's own correctly rounding conversion crashes on some long numbers), and nesting is followed on
// the reader's own stack instead of by recursion, so that no depth of nesting can overflow the thread's
// stack.
inline constexpr unsigned jsonReaderFlags = rapidjson::kParseValidateEncodingFlag
    | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;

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
