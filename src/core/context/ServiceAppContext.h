#pragma once

#include "AppContext.h"
#include "Promotion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Holds the current display context. Every screen reads it from here and redraws on
// EventAppContextChanged. Also remembers image addresses that failed to show, so that the idle
// carousel and the promo bar leave them out for the rest of the run. The guest's phone and card number
// are masked in every log line and crash report while the guest's context is held (and one context
// longer, for lines still on their way out).
class ServiceAppContext {
public:
    // Absent until the first context arrives and after clear().
    const std::optional<AppContext>& context() const { return _context; }
    const QStringList& brokenImageUrls() const { return _brokenImageUrls; }
    // Counts the replacements of the context (setContext and clear), so that a reader can tell a new
    // context from a second announcement of the one it has (a broken image recorded meanwhile).
    quint64 revision() const { return _revision; }

    // Replaces the context, then posts EventAppContextChanged on the registered event bus; listeners
    // have run when this returns.
    void setContext(AppContext context);
    // Forgets the context and posts EventAppContextChanged, so the screens show the empty state.
    void clear();

    // Records an image address that failed to show; false when it was recorded already. Announcing
    // the change is up to the caller.
    bool markImageBroken(const QString& url);

    // The context's greeting images without broken ones, order kept; empty without a context.
    QStringList getGreetingPromoImages() const;
    // The promotions of the order's loyalty block without those whose image is broken, order kept;
    // empty without a context or an order.
    QList<Promotion> getPromotions() const;

private:
    // Registers the current guest's phone and card number with SecretMask (owner "Client").
    void maskGuestNumbers();

    std::optional<AppContext> _context;
    quint64 _revision = 0;
    QStringList _brokenImageUrls;
};
