#pragma once

#include "Json.h"

#include <string>
#include <vector>

// Builds the tree of one JSON text from the parser's events; the same tree as the library's own parse,
// for a fraction of the work. The library's builder adds each member to its object as the member begins,
// so every time an object's member list grows, the members already read are copied whole (a key kept in
// the list cannot be moved), subtrees and all. Here the members and elements of the open objects and
// arrays wait on two stacks, and a container is made only once it ends, with its final size.
class JsonTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return add(Json(value)); }
    // Copied: the text is the parser's buffer, which keeps its room for the next token.
    bool string(string_t& value) { return add(Json(value)); }
    bool binary(binary_t& value) { return add(Json(std::move(value))); }
    bool start_object(std::size_t elements);
    bool key(string_t& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    // Throws what the library's own parse throws.
    template <class Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/, const Exception& error)
    {
        throw error;
    }

    // The whole text's value, once the parser accepted the text.
    Json take();

private:
    struct Open {
        std::size_t firstValue;
        std::size_t firstKey;
    };

    bool add(Json value);
    Open close();

    std::vector<Json> _values; // finished values of the open containers, innermost last
    std::vector<string_t> _keys; // member names of the open objects, innermost last
    std::vector<Open> _open;
};
