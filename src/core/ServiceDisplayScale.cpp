/*
 * Derives the width, height and font factors by dividing the window's physical size by a reference
 * size multiplied by the same pixel ratio. init stores the new factors first, then emits
 * scaleChanged, then calls the listeners, so both kinds of observer read the new values. The free
 * functions h, w and f read the factors through the service registry, so the service must be
 * registered before they are used.
 */
#include "ServiceDisplayScale.h"

#include "Log.h"
#include "NumberText.h"
#include "ServiceRegistry.h"

#include <algorithm>
#include <cmath>

namespace {
const QSizeF wideReference{1024, 768};
const QSizeF squareReference{768, 768};
} // namespace

ServiceDisplayScale::ServiceDisplayScale(QObject* parent) : QObject(parent) { }

QSizeF ServiceDisplayScale::defaultSizeFor(QSizeF size, double ratio)
{
    // A 1000 × 800 window has aspect 1.25, about 0.08 from 4:3 and 0.25 from square, so it takes
    // the wide reference; the two meet at 7/6.
    const double aspect = size.width() / size.height();
    const double toWide = std::abs(aspect - 4.0 / 3.0);
    const double toSquare = std::abs(aspect - 1.0);
    // A tie, and an aspect that is not a number, go to the wide reference.
    const QSizeF chosen = (std::isnan(aspect) || toWide <= toSquare) ? wideReference : squareReference;
    return chosen * ratio;
}

void ServiceDisplayScale::init(QSizeF logicalSize, double devicePixelRatio, bool mounted)
{
    if (!mounted) {
        logE(QStringLiteral("Error init context is Null or not mounted"));
        return;
    }
    const double physicalW = logicalSize.width() * devicePixelRatio;
    const double physicalH = logicalSize.height() * devicePixelRatio;
    logI(QStringLiteral("Display size h[%1] w[%2]").arg(realText(physicalH), realText(physicalW)));
    // The ratio cancels out: 1280 × 960 at ratio 2 is 2560 × 1920 physical against a reference of
    // 2048 × 1536, so both factors are 1.25, as they would be at ratio 1.
    _defaultSize = defaultSizeFor({physicalW, physicalH}, devicePixelRatio);
    logI(QStringLiteral("Default size Size(%1, %2)")
             .arg(realText(_defaultSize.width()), realText(_defaultSize.height())));
    _scaleWidth = physicalW / _defaultSize.width();
    _scaleHeight = physicalH / _defaultSize.height();
    // The smaller factor keeps text from outgrowing the tighter direction: 1280 × 768 gives 1.25
    // and 1, so fonts scale by 1.
    _scaleFont = _scaleWidth < _scaleHeight ? _scaleWidth : _scaleHeight;
    logI(QStringLiteral("ScaleFactor in app w[%1] h[%2] fs[%3]")
             .arg(realText(_scaleWidth), realText(_scaleHeight), realText(_scaleFont)));
    emit scaleChanged();
    // A listener may add or remove listeners: call those of a copy that are still registered.
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) {
        if (hasListener(id))
            listener();
    }
}

bool ServiceDisplayScale::isWideScreen() const
{
    // Tells which reference was chosen, not the window's own shape; before the first init it is
    // true, as the initial reference is 1024 × 768.
    return _defaultSize.width() != _defaultSize.height();
}

int ServiceDisplayScale::addListener(Listener listener)
{
    // Ids are not reused after a removal, so an old id cannot remove or match a newer listener.
    const int id = _nextListenerId++;
    _listeners.append({id, std::move(listener)});
    return id;
}

bool ServiceDisplayScale::hasListener(int id) const
{
    return std::any_of(
        _listeners.cbegin(), _listeners.cend(), [id](const auto& entry) { return entry.first == id; });
}

void ServiceDisplayScale::removeListener(int id)
{
    _listeners.removeIf([id](const auto& entry) { return entry.first == id; });
}

double h(double value)
{
    return service<ServiceDisplayScale>().scaleH(value);
}

double w(double value)
{
    return service<ServiceDisplayScale>().scaleW(value);
}

double f(double value)
{
    return service<ServiceDisplayScale>().scaleF(value);
}
