#pragma once

#include "AppContext.h"
#include "ToolsEventBus.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

// The current display context for QML (the singleton "DisplayContext"): the context as the views pass it
// on to their models (a SharedContext; null without a context), the greeting images and promotions
// without broken images, the order's recommended dishes, and the recording of a broken image.
// Everything is read afresh from ServiceAppContext on EventAppContextChanged, and each property
// announces a change only when its value changed: a recorded broken image leaves the context record and
// the other lists alone, and a new context with the same promotions leaves the promotions bar alone. The
// record is copied once per new context and shared by every view; the lists the promotions bar reads are
// the only parts turned into JS values.
class DisplayContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant context READ context NOTIFY contextChanged)
    Q_PROPERTY(QStringList greetingImages READ greetingImages NOTIFY greetingImagesChanged)
    Q_PROPERTY(QVariantList promotions READ promotions NOTIFY promotionsChanged)
    // The recommendation list of the order's loyalty block (JSON keys of Recommendation); empty without
    // an order.
    Q_PROPERTY(QVariantList recommendations READ recommendations NOTIFY recommendationsChanged)

public:
    explicit DisplayContext(QObject* parent = nullptr);

    QVariant context() const { return _context; }
    QStringList greetingImages() const { return _greetingImages; }
    QVariantList promotions() const { return _promotions; }
    QVariantList recommendations() const { return _recommendations; }

    // Records an image address that failed to show. The first time, every screen rebuilds without it
    // (EventAppContextChanged); later calls for the same address change nothing.
    Q_INVOKABLE bool markImageBroken(const QString& url);

signals:
    void contextChanged();
    void greetingImagesChanged();
    void promotionsChanged();
    void recommendationsChanged();

private:
    void refresh();

    QVariant _context;
    // The holder's revision the record was copied at.
    std::optional<quint64> _revision;
    QStringList _greetingImages;
    QVariantList _promotions;
    QVariantList _recommendations;
    EventBusSubscription _contextSubscription;
};
