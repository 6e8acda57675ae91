#pragma once

#include "Json.h"

#include <QByteArray>

#include <cstdint>
#include <string_view>
#include <vector>

// One value of a JsonDocument. A document keeps its values in one array in the order of the text: a
// container, then its members or elements, each followed by everything inside it. The type tests and
// get<T>() are named as the JSON library's, so that one record reader serves both kinds of tree.
class JsonNode {
public:
    enum class Type : std::uint8_t { Null, Boolean, Unsigned, Signed, Real, String, Object, Array };

    bool is_null() const { return _type == Type::Null; }
    bool is_boolean() const { return _type == Type::Boolean; }
    bool is_number() const { return is_number_integer() || _type == Type::Real; }
    bool is_number_integer() const { return _type == Type::Unsigned || _type == Type::Signed; }
    bool is_number_unsigned() const { return _type == Type::Unsigned; }
    bool is_number_float() const { return _type == Type::Real; }
    bool is_string() const { return _type == Type::String; }
    bool is_object() const { return _type == Type::Object; }
    bool is_array() const { return _type == Type::Array; }

    // A boolean, or a number converted to T.
    template <class T>
    T get() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return _boolean;
        else if (_type == Type::Unsigned)
            return static_cast<T>(_unsigned);
        else if (_type == Type::Signed)
            return static_cast<T>(_signed);
        else
            return static_cast<T>(_real);
    }
    // The text of a string.
    std::string_view text() const { return {_text, _textLength}; }
    // The name of an object's member.
    std::string_view key() const { return {_key, _keyLength}; }

    // Members of an object, elements of an array.
    class Iterator {
    public:
        explicit Iterator(const JsonNode* node) : _node(node) { }
        const JsonNode& operator*() const { return *_node; }
        const JsonNode* operator->() const { return _node; }
        Iterator& operator++()
        {
            _node += _node->_span;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        const JsonNode* _node;
    };
    Iterator begin() const { return Iterator(this + 1); }
    Iterator end() const { return Iterator(this + _span); }
    std::size_t size() const { return _children; }

    // The member named `name`; of repeated names the last (as the JSON library's parse keeps it).
    const JsonNode* member(std::string_view name) const;
    // The same value as the JSON library's tree.
    Json toJson() const;

private:
    friend class JsonDocumentBuilder;

    Type _type = Type::Null;
    bool _boolean = false;
    std::uint32_t _span = 1; // this value and everything inside it
    std::uint32_t _children = 0;
    std::uint32_t _keyLength = 0;
    std::uint32_t _textLength = 0;
    const char* _key = nullptr;
    union {
        std::uint64_t _unsigned = 0;
        std::int64_t _signed;
        double _real;
        const char* _text;
    };
};

// A whole JSON text read into two blocks, its values and its decoded strings, instead of a tree of one
// block per value: reading a large context into its records costs about half as much, and freeing it is
// two frees instead of thousands. Read only; moving it keeps every JsonNode where it is.
class JsonDocument {
public:
    // As json::parse: the same values, the same refusals and error texts (JsonParseError).
    static JsonDocument parse(const QByteArray& text);

    const JsonNode& root() const { return _nodes.front(); }

private:
    friend class JsonDocumentBuilder;

    std::vector<JsonNode> _nodes;
    std::vector<char> _texts;
};

// Builds a JsonDocument from a reader's events (see JsonEvents); each event returns true (go on).
class JsonDocumentBuilder {
public:
    // Room for the decoded strings of a text of `textBytes` bytes: a string never decodes longer than its
    // text, so the strings never move.
    explicit JsonDocumentBuilder(qsizetype textBytes);

    bool null() { return add(JsonNode::Type::Null); }
    bool boolean(bool value);
    bool integer(std::int64_t value);
    bool unsignedInteger(std::uint64_t value);
    bool real(double value);
    bool string(std::string_view value);
    bool key(std::string_view name);
    bool startObject() { return open(JsonNode::Type::Object); }
    bool endObject() { return close(); }
    bool startArray() { return open(JsonNode::Type::Array); }
    bool endArray() { return close(); }

    JsonDocument take();

private:
    JsonNode& append(JsonNode::Type type);
    bool add(JsonNode::Type type)
    {
        append(type);
        return true;
    }
    bool open(JsonNode::Type type);
    bool close();
    const char* keep(std::string_view text);

    JsonDocument _document;
    std::size_t _textsUsed = 0;
    std::vector<std::uint32_t> _open; // indices of the open containers, innermost last
    std::string_view _pendingKey; // the name of the member whose value comes next
};

namespace json {
template <std::same_as<JsonNode> Node>
const Node* find(const Node& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const JsonNode* value = object.member(key);
    return value && !value->is_null() ? value : nullptr;
}

template <std::same_as<JsonNode> Node>
std::string_view textOf(const Node& value)
{
    return value.text();
}

template <std::same_as<JsonNode> Node>
QString dump(const Node& value)
{
    return dump(value.toJson());
}

template <std::same_as<JsonNode> Node>
Json tree(const Node& value)
{
    return value.toJson();
}
} // namespace json
