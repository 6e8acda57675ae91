#pragma once

#include "Json.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

// One named value of a debug payload: a plain value or a titled list of further values.
class DebugValue {
public:
    explicit DebugValue(QString key) : key(std::move(key)) { }
    virtual ~DebugValue() = default;

    // Case-insensitive; an empty filter matches everything.
    virtual bool containsText(const QString& filter) const = 0;
    virtual QString toFilteredText(const QString& filter) const = 0;

    const QString key; // of a list: its title, e.g. "orders  [ 2 ]"
};

class DebugValueSimple : public DebugValue {
public:
    DebugValueSimple(QString key, QString value) : DebugValue(std::move(key)), value(std::move(value)) { }

    bool containsText(const QString& filter) const override;
    QString toFilteredText(const QString& filter) const override;

    const QString value;
};

class DebugValueList : public DebugValue {
public:
    DebugValueList(QString title, QList<std::shared_ptr<const DebugValue>> children)
        : DebugValue(std::move(title)), children(std::move(children))
    {
    }

    bool containsText(const QString& filter) const override;
    QString toFilteredText(const QString& filter) const override;

    const QList<std::shared_ptr<const DebugValue>> children;
};

struct DebugItem {
    QString key;
    QList<std::shared_ptr<const DebugValue>> values;

    // Every value when the filter is empty or the key contains it, else the values that contain it.
    QList<std::shared_ptr<const DebugValue>> getFilteredValues(const QString& filter) const;
};

// The named values a screen exposes for inspection on the device, in insertion order; nested JSON
// becomes lists titled with their size ("key  [ n ]" for arrays, "key  { n }" for objects).
class DebugPayload {
public:
    DebugPayload() = default;
    explicit DebugPayload(QString title) : _title(std::move(title)) { }

    const QString& title() const { return _title; }
    // Replaces an earlier item of the same key (keeping its place).
    void put(const QString& key, const Json& value);
    const QList<DebugItem>& getItems() const { return _items; }
    // The text shared from the data viewer: the items with values matching the filter.
    QString toFilteredText(const QString& filter) const;

    static std::shared_ptr<const DebugValue> _parseValue(const QString& key, const Json& value);

private:
    QString _title;
    QList<DebugItem> _items;
};

Q_DECLARE_METATYPE(DebugPayload)
