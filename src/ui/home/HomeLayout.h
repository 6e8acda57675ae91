#pragma once

#include "AppContext.h"

#include <QStringList>

#include <optional>

// What the home screen shows for one display context.
struct HomeLayout {
    // Only the idle carousel: a context without an opened order and with greeting images to show.
    bool showIdle = false;
    // The payment card over both columns: the POS is on its payment screen or the order is paid.
    bool showPayment = false;
    // The known-guest card instead of the anonymous one.
    bool hasClient = false;
    // The promotions area of the left column: promotions or recommendations to show.
    bool showPromotions = false;

    // `greetingImages` and `promotionCount` are those left after broken images were taken out.
    static HomeLayout decide(const std::optional<AppContext>& context, const QStringList& greetingImages,
        qsizetype promotionCount);

    bool operator==(const HomeLayout&) const = default;
};
