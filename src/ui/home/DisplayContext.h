#pragma once

#include "ToolsEventBus.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

// The current display context for QML (the singleton "DisplayContext"): the context as a JS object
// whose keys are those of AppContext::toJson (money amounts as decimal texts; null without a context),
// the greeting images and promotions without broken images, and the recording of a broken image.
// Everything is read afresh from ServiceAppContext on EventAppContextChanged, then `changed` fires.
class DisplayContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant context READ context NOTIFY changed)
    Q_PROPERTY(QStringList greetingImages READ greetingImages NOTIFY changed)
    Q_PROPERTY(QVariantList promotions READ promotions NOTIFY changed)

public:
    explicit DisplayContext(QObject* parent = nullptr);

    QVariant context() const { return _context; }
    QStringList greetingImages() const { return _greetingImages; }
    QVariantList promotions() const { return _promotions; }

    // Records an image address that failed to show. The first time, every screen rebuilds without it
    // (EventAppContextChanged); later calls for the same address change nothing.
    Q_INVOKABLE bool markImageBroken(const QString& url);

signals:
    void changed();

private:
    void refresh();

    QVariant _context;
    QStringList _greetingImages;
    QVariantList _promotions;
    EventBusSubscription _contextSubscription;
};
