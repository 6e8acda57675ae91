/*
 * Turns JSON values into a tree of named texts and searches that tree with a filter. Storing a
 * value parses it at once, so later filtering works on texts only. A filter is tested against the
 * item's key first and then, value by value, down the tree; an item with no matching value is left
 * out of the text.
 */
#include "DebugPayload.h"

namespace {
bool containsIgnoringCase(const QString& text, const QString& filter)
{
    return filter.isEmpty() || text.contains(filter, Qt::CaseInsensitive);
}

QString valueText(const Json& value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Numbers and booleans use their JSON form; strings were taken above because dump() would put
    // quotes around them.
    return QString::fromStdString(value.dump());
}
} // namespace

bool DebugValueSimple::containsText(const QString& filter) const
{
    return containsIgnoringCase(key, filter) || containsIgnoringCase(value, filter);
}

QString DebugValueSimple::toFilteredText(const QString& filter) const
{
    return containsText(filter) ? key + QStringLiteral(": ") + value : QString();
}

bool DebugValueList::containsText(const QString& filter) const
{
    if (containsIgnoringCase(key, filter))
        return true;
    // Recurses through nested lists, so one match deep down keeps the whole branch.
    return std::any_of(children.begin(), children.end(),
        [&filter](const auto& child) { return child->containsText(filter); });
}

QString DebugValueList::toFilteredText(const QString& filter) const
{
    if (children.isEmpty())
        return {};
    QString text = key + QLatin1Char(':');
    for (const auto& child : children)
        text += QLatin1Char('\n') + child->toFilteredText(filter);
    return text;
}

QList<std::shared_ptr<const DebugValue>> DebugItem::getFilteredValues(const QString& filter) const
{
    // A matching key stands for the whole item, so its values are returned without being tested
    // one by one.
    if (containsIgnoringCase(key, filter))
        return values;
    QList<std::shared_ptr<const DebugValue>> matching;
    for (const auto& value : values) {
        if (value->containsText(filter))
            matching.append(value);
    }
    return matching;
}

// Recurses through arrays and objects; every other JSON value becomes a leaf.
std::shared_ptr<const DebugValue> DebugPayload::_parseValue(const QString& key, const Json& value)
{
    QList<std::shared_ptr<const DebugValue>> children;
    if (value.is_array()) {
        int position = 0;
        // Array elements have no name, so they are numbered from 1: "orders" with two elements
        // gives "orders_1" and "orders_2" under the title "orders  [ 2 ]".
        for (const Json& element : value)
            children.append(_parseValue(key + QLatin1Char('_') + QString::number(++position), element));
        // Reading size() beside std::move is fine: the move is only a cast, and the list is
        // emptied later, inside the constructor.
        return std::make_shared<DebugValueList>(
            key + QStringLiteral("  [ %1 ]").arg(children.size()), std::move(children));
    }
    if (value.is_object()) {
        for (const auto& [name, entry] : value.items())
            children.append(_parseValue(QString::fromStdString(name), entry));
        return std::make_shared<DebugValueList>(
            key + QStringLiteral("  { %1 }").arg(children.size()), std::move(children));
    }
    return std::make_shared<DebugValueSimple>(key, valueText(value));
}

void DebugPayload::put(const QString& key, const Json& value)
{
    const auto parsed = _parseValue(key, value);
    DebugItem item{key, {}};
    // A top-level list is unwrapped: the item keeps the plain key, without the size title, and
    // holds the children directly. An empty array or object therefore leaves an item without
    // values.
    if (const auto* list = dynamic_cast<const DebugValueList*>(parsed.get()))
        item.values = list->children;
    else
        item.values = {parsed};
    // The linear search keeps keys unique and insertion order intact, which a sorted map would
    // not.
    for (DebugItem& existing : _items) {
        if (existing.key == key) {
            existing = std::move(item);
            return;
        }
    }
    _items.append(std::move(item));
}

QString DebugPayload::toFilteredText(const QString& filter) const
{
    QString text;
    for (const DebugItem& item : _items) {
        const auto values = item.getFilteredValues(filter);
        // Also skips items that hold no values at all, even when their key matches the filter.
        if (values.isEmpty())
            continue;
        text += QLatin1Char('\n') + item.key + QLatin1Char(':');
        for (const auto& value : values)
            text += QLatin1Char('\n') + value->toFilteredText(filter);
    }
    return text;
}
