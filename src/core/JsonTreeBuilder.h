#pragma once

#include "Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds the tree of one JSON text from a parser's events, in the order they come. The members and
// elements of the open objects and arrays wait on two stacks, and a container is made only once it ends,
// with its final size: adding each member to its object as it begins would copy the members already read
// (subtrees and all) every time the object's member list grows, since a key kept in the list cannot be
// moved.
//
// Each event returns true (go on), as a parser's event handler does.
class JsonTreeBuilder {
public:
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool integer(std::int64_t value) { return add(Json(value)); }
    bool unsignedInteger(std::uint64_t value) { return add(Json(value)); }
    bool real(double value) { return add(Json(value)); }
    bool string(std::string_view value) { return add(Json(std::string(value))); }
    bool startObject();
    bool key(std::string_view name);
    bool endObject();
    bool startArray();
    bool endArray();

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
    std::vector<std::string> _keys; // member names of the open objects, innermost last
    std::vector<Open> _open;
};
