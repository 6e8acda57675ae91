#pragma once

#include "AppContext.h"

#include <QMetaType>
#include <QVariant>

#include <memory>

// A display context as QML hands it on: the views pass it from the home screen to their models, which
// read the record itself. One record is shared by every view of a context; nothing is converted on the
// way.
class SharedContext {
    Q_GADGET

public:
    std::shared_ptr<const AppContext> record;
};

// The display context in the forms QML sees.
namespace contextvariant {

// A JSON value as the matching QVariant (object -> QVariantMap, array -> QVariantList, ...).
QVariant fromJson(const Json& value);
// The context as the views pass it on (a SharedContext); null without a context.
QVariant toQml(std::shared_ptr<const AppContext> context);
// The context a QML value carries: the shared record itself, or the record a JS object with the keys of
// AppContext::toJson describes (money amounts as decimal texts; tests and review pages hand those).
// Null for null/undefined or a value that is no valid context.
std::shared_ptr<const AppContext> toContext(const QVariant& value);

} // namespace contextvariant
