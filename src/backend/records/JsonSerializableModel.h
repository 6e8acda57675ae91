#pragma once

#include "Json.h"

// Base of records whose identity is their JSON: the text form is the type name, ": " and the JSON text,
// and two records are equal when their JSON texts are equal. Derived supplies typeName and toJson().
template <class Derived>
class JsonSerializableModel {
public:
    QString toString() const
    {
        return QLatin1String(Derived::typeName) + QStringLiteral(": ") + json::dump(self().toJson());
    }

    friend bool operator==(const Derived& a, const Derived& b)
    {
        return json::dump(a.toJson()) == json::dump(b.toJson());
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};
