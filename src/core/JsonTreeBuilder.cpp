/*
 * Builds a JSON tree from the inside out on flat stacks. A start event only records how high the
 * value and name stacks stand; the matching end event turns everything above those marks into one
 * container and pushes it back as a single value of whatever encloses it. Start and end events
 * must therefore pair up, and each member's name must come before its value.
 */
#include "JsonTreeBuilder.h"

#include <algorithm>
#include <iterator>

bool JsonTreeBuilder::startObject()
{
    _open.push_back({_values.size(), _keys.size()});
    return true;
}

bool JsonTreeBuilder::key(std::string_view name)
{
    _keys.emplace_back(name);
    return true;
}

bool JsonTreeBuilder::endObject()
{
    const Open open = close();
    Json object(Json::value_t::object);
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(_values.size() - open.firstValue);
    for (std::size_t i = 0; open.firstValue + i < _values.size(); ++i) {
        // Names and values above the marks pair up by position, because a nested container has
        // already removed its own names and shrunk to one value.
        std::string& name = _keys[open.firstKey + i];
        Json& value = _values[open.firstValue + i];
        // A repeated name keeps its first place and takes the last value, as the JSON library's parse does.
        const auto same = std::find_if(
            members.begin(), members.end(), [&name](const auto& member) { return member.first == name; });
        if (same != members.end())
            same->second = std::move(value);
        else
            members.emplace_back(std::move(name), std::move(value));
    }
    _keys.resize(open.firstKey);
    _values.resize(open.firstValue);
    return add(std::move(object));
}

bool JsonTreeBuilder::startArray()
{
    _open.push_back({_values.size(), _keys.size()});
    return true;
}

bool JsonTreeBuilder::endArray()
{
    // With 1, 2, 3 on the stack and a mark of 1, the values 2 and 3 become one array, leaving 1,
    // [2,3].
    const Open open = close();
    Json array(Json::value_t::array);
    auto& elements = array.get_ref<Json::array_t&>();
    const auto first = _values.begin() + static_cast<std::ptrdiff_t>(open.firstValue);
    elements.assign(std::make_move_iterator(first), std::make_move_iterator(_values.end()));
    _values.erase(first, _values.end());
    return add(std::move(array));
}

Json JsonTreeBuilder::take()
{
    // The root is moved out, so it can be taken only once.
    return _values.empty() ? Json() : std::move(_values.front());
}

bool JsonTreeBuilder::add(Json value)
{
    _values.push_back(std::move(value));
    return true;
}

JsonTreeBuilder::Open JsonTreeBuilder::close()
{
    const Open open = _open.back();
    _open.pop_back();
    return open;
}
