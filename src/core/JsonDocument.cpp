/*
 * Builds the flat form of a JSON text and turns it back into a Json tree. During parsing the
 * builder appends one node per value in text order, copies strings and names into one buffer, and
 * tracks open containers by index. Closing a container records its span, which lets iteration step
 * over nested values. Lookup walks the direct members that way, while toJson visits every node in
 * turn and replays it as a builder event.
 */
#include "JsonDocument.h"

#include "JsonEvents.h"
#include "JsonTreeBuilder.h"

#include <cstring>

const JsonNode* JsonNode::member(std::string_view name) const
{
    const JsonNode* found = nullptr;
    for (const JsonNode& member : *this) {
        // No early exit, so that the last of repeated names wins: {"a":1,"a":2} gives 2. Each
        // lookup costs a pass over all direct members.
        if (member.key() == name)
            found = &member;
    }
    return found;
}

Json JsonNode::toJson() const
{
    // The values are replayed in order into a tree builder, with the open containers on a stack of their
    // own: no depth of nesting can overflow the thread's stack.
    struct Open {
        bool object;
        std::uint32_t membersLeft;
    };
    JsonTreeBuilder builder;
    std::vector<Open> open;
    // Counts one value as done. A container that closes is itself a finished value of its parent,
    // hence the loop: in [[1]] the 1 closes the inner array, then the outer one.
    const auto finished = [&] {
        while (!open.empty() && --open.back().membersLeft == 0) {
            open.back().object ? builder.endObject() : builder.endArray();
            open.pop_back();
        }
    };
    for (const JsonNode* node = this; node != this + _span; ++node) {
        // The starting node's own name is left out, since no container is open yet.
        if (!open.empty() && open.back().object)
            builder.key(node->key());
        switch (node->_type) {
        case Type::Null:
            builder.null();
            break;
        case Type::Boolean:
            builder.boolean(node->_boolean);
            break;
        case Type::Unsigned:
            builder.unsignedInteger(node->_unsigned);
            break;
        case Type::Signed:
            builder.integer(node->_signed);
            break;
        case Type::Real:
            builder.real(node->_real);
            break;
        case Type::String:
            builder.string(node->text());
            break;
        case Type::Object:
        case Type::Array: {
            const bool object = node->_type == Type::Object;
            object ? builder.startObject() : builder.startArray();
            if (node->_children > 0) {
                open.push_back({object, node->_children});
                // Skips finished(): a container counts only once its last child is done. Empty
                // ones are closed below instead, as a count of 0 would wrap when decremented.
                continue;
            }
            object ? builder.endObject() : builder.endArray();
            break;
        }
        }
        finished();
    }
    return builder.take();
}

JsonDocument JsonDocument::parse(const QByteArray& text)
{
    JsonEvents<JsonDocumentBuilder> events(text.size());
    readJsonInto(text, events);
    return events.builder().take();
}

JsonDocumentBuilder::JsonDocumentBuilder(qsizetype textBytes)
{
    // Sized, not just reserved, because keep() writes straight into it. Nodes point into this
    // block, so it must never grow.
    _document._texts.resize(static_cast<std::size_t>(textBytes));
    // About one value for every 12 bytes of a typical context.
    _document._nodes.reserve(static_cast<std::size_t>(textBytes / 12 + 1));
}

JsonNode& JsonDocumentBuilder::append(JsonNode::Type type)
{
    // Parents are held by index because adding a node may move the array. For the same reason the
    // returned reference holds only until the next append.
    if (!_open.empty())
        ++_document._nodes[_open.back()]._children;
    JsonNode& node = _document._nodes.emplace_back();
    node._type = type;
    node._key = _pendingKey.data();
    node._keyLength = static_cast<std::uint32_t>(_pendingKey.size());
    // Cleared so that array elements, which have no key event, don't inherit a name.
    _pendingKey = {};
    return node;
}

bool JsonDocumentBuilder::boolean(bool value)
{
    append(JsonNode::Type::Boolean)._boolean = value;
    return true;
}

bool JsonDocumentBuilder::integer(std::int64_t value)
{
    append(JsonNode::Type::Signed)._signed = value;
    return true;
}

bool JsonDocumentBuilder::unsignedInteger(std::uint64_t value)
{
    append(JsonNode::Type::Unsigned)._unsigned = value;
    return true;
}

bool JsonDocumentBuilder::real(double value)
{
    append(JsonNode::Type::Real)._real = value;
    return true;
}

bool JsonDocumentBuilder::string(std::string_view value)
{
    const char* kept = keep(value);
    JsonNode& node = append(JsonNode::Type::String);
    node._text = kept;
    node._textLength = static_cast<std::uint32_t>(value.size());
    return true;
}

bool JsonDocumentBuilder::key(std::string_view name)
{
    // The reader's view ends with this event, but the name is needed at the next one, so it refers
    // to the kept copy.
    _pendingKey = std::string_view(keep(name), name.size());
    return true;
}

bool JsonDocumentBuilder::open(JsonNode::Type type)
{
    append(type);
    _open.push_back(static_cast<std::uint32_t>(_document._nodes.size() - 1));
    return true;
}

bool JsonDocumentBuilder::close()
{
    const std::uint32_t container = _open.back();
    _open.pop_back();
    // In {"a":[1,2]} the array is node 1 of 4 when it closes, so its span is 3; the object at 0
    // then gets 4.
    _document._nodes[container]._span = static_cast<std::uint32_t>(_document._nodes.size() - container);
    return true;
}

const char* JsonDocumentBuilder::keep(std::string_view text)
{
    // No terminator is added; the length in the node marks the end, so a text may contain NUL
    // characters.
    char* kept = _document._texts.data() + _textsUsed;
    if (!text.empty())
        std::memcpy(kept, text.data(), text.size());
    _textsUsed += text.size();
    return kept;
}

JsonDocument JsonDocumentBuilder::take()
{
    // Gives root() a null value to return when no event arrived.
    if (_document._nodes.empty())
        _document._nodes.emplace_back();
    // Moving the vectors hands over their memory, so text pointers inside the nodes stay valid.
    // The builder is spent afterwards.
    return std::move(_document);
}
