#pragma once

#include <QString>

namespace orvane {

enum class LinkJoin {
    plain, // base + link, as written
    slashAware, // a link starting with "/" loses it when the base ends with "/"
};

// A link that does not start with "http" (any case) is made absolute by putting the base in front;
// an empty link and absolute links stay as they are. Every "///" of the result becomes "//".
QString useGlobalLinkIfNeed(const QString& link, const QString& base, LinkJoin join = LinkJoin::plain);

// "host[:port]" of an address, to put behind a scheme again; an IPv6 host keeps its brackets
// ("[::1]:8443").
QString hostAndPortOf(const QString& address);

} // namespace orvane
