/*
 * Gives QML a view of the active design and one signal to follow it. The getters keep no copy of
 * the design and ask for current values on each call; designChanged tells bindings to read anew.
 * The constructor joins two sources into that signal: a design update from the event bus and a
 * change of the display scale. The switch helpers take a value per preset and give back the one
 * for the active preset.
 */
#include "Design.h"

#include "DesignSwitch.h"
#include "Events.h"
#include "ServiceDisplayScale.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"

namespace {
// An empty optional becomes an invalid QVariant, which QML sees as undefined, so a binding can
// test for an unset value.
template <class T>
QVariant orUndefined(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

Design::Design(QObject* parent)
    : QObject(parent), _design(ServiceRegistry::instance().getShared<ServiceOrvaneDesign>())
{
    // The handler captures this, so the subscription is held in a member and must not outlive the
    // object.
    _designSubscription = service<ToolsEventBus>().subscribe<EventDesignUpdate>(
        [this](const EventDesignUpdate&) { emit designChanged(); });
    // The scale service is optional. It is looked for only once, so one registered after this
    // object is built does not trigger designChanged.
    if (ServiceRegistry::instance().isRegistered<ServiceDisplayScale>())
        connect(&service<ServiceDisplayScale>(), &ServiceDisplayScale::scaleChanged, this,
            &Design::designChanged);
}

QString Design::preset() const
{
    // The parameter type of each lambda ties it to its preset; the configuration itself is not
    // used.
    return _design->configSwitch([](const DesignConfigBasic&) { return QStringLiteral("basic"); },
        [](const DesignConfigClassic&) { return QStringLiteral("classic"); },
        [](const DesignConfigModern&) { return QStringLiteral("modern"); });
}

QString Design::colorTheme() const
{
    // Whatever is not dark is reported as "light".
    return _design->getColorTheme() == ColorTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool Design::isBasic() const
{
    return _design->activePreset() == DesignPreset::basic;
}

bool Design::isClassic() const
{
    return _design->activePreset() == DesignPreset::classic;
}

bool Design::isModern() const
{
    return _design->activePreset() == DesignPreset::modern;
}

bool Design::isLight() const
{
    return _design->getColorTheme() == ColorTheme::light;
}

bool Design::isDark() const
{
    return _design->getColorTheme() == ColorTheme::dark;
}

bool Design::isDefaultUpperCase() const
{
    return _design->designConfig().isDefaultUpperCase();
}

double Design::dividerSize() const
{
    // The leading :: is needed: without it the member would call itself without end.
    return ::dividerSize();
}

DesignConfigBasic Design::basic() const
{
    return _design->basic();
}

DesignConfigClassic Design::classic() const
{
    return _design->classic();
}

DesignConfigModern Design::modern() const
{
    return _design->modern();
}

QVariant Design::avatarPlaceholderFemale() const
{
    return orUndefined(_design->designConfig().avatarPlaceholderFemale);
}

QVariant Design::avatarPlaceholderMale() const
{
    return orUndefined(_design->designConfig().avatarPlaceholderMale);
}

QVariant Design::avatarPlaceholderNeutral() const
{
    return orUndefined(_design->designConfig().avatarPlaceholderNeutral);
}

QVariant Design::backgroundDish() const
{
    return orUndefined(_design->designConfig().backgroundDish);
}

QVariant Design::bannerLabelTextColor() const
{
    return orUndefined(_design->designConfig().bannerLabelTextColor);
}

QVariant Design::buttonBorderRadius() const
{
    return orUndefined(_design->designConfig().buttonBorderRadius);
}

QVariant Design::buttonPrimaryTextColor() const
{
    return orUndefined(_design->designConfig().buttonPrimaryTextColor);
}

QVariant Design::buttonSecondaryTextColor() const
{
    return orUndefined(_design->designConfig().buttonSecondaryTextColor);
}

QVariant Design::dishPlaceholder() const
{
    return orUndefined(_design->designConfig().dishPlaceholder);
}

QVariant Design::preloaderFile() const
{
    return orUndefined(_design->designConfig().preloaderFile);
}

QVariant Design::preloaderTone() const
{
    return orUndefined(_design->designConfig().preloaderTone);
}

QVariant Design::productListPriceTextColor() const
{
    return orUndefined(_design->designConfig().productListPriceTextColor);
}

QVariant Design::promotionBannerPlaceholder() const
{
    return orUndefined(_design->designConfig().promotionBannerPlaceholder);
}

QVariant Design::roundedCard() const
{
    return orUndefined(_design->designConfig().roundedCard);
}

bool Design::isProductImageRectangle() const
{
    return _design->designConfig().getProductImageShape() == ProductImageShape::rectangle;
}

QVariant Design::configSwitch(const QVariant& basic, const QVariant& classic, const QVariant& modern) const
{
    // All three values are already evaluated when this runs; the active preset only decides which
    // one is returned.
    return _design->configSwitch([&](const DesignConfigBasic&) { return basic; },
        [&](const DesignConfigClassic&) { return classic; },
        [&](const DesignConfigModern&) { return modern; });
}

TextStyle Design::textSwitch(const TextStyle& basic, const TextStyle& classic, const TextStyle& modern) const
{
    // The styles travel through configSwitch as QVariant, and scaling is applied once, after the
    // choice, so callers pass unscaled styles.
    return scaledTextStyle(
        configSwitch(QVariant::fromValue(basic), QVariant::fromValue(classic), QVariant::fromValue(modern))
            .value<TextStyle>());
}

QFont Design::fontWithWeight(const TextStyle& style, int weight) const
{
    // Works on a copy, so the style keeps its own weight. The number is cast without mapping and
    // must be on QFont's weight scale.
    QFont font = style.font();
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QVariant Design::onlyBasic(const QVariant& value) const
{
    // Outside the preset QML gets null here, not the undefined that unset design values give.
    return isBasic() ? value : QVariant::fromValue(nullptr);
}

QVariant Design::onlyModern(const QVariant& value) const
{
    return isModern() ? value : QVariant::fromValue(nullptr);
}

QString Design::toUpperCaseIfDefault(const QString& text) const
{
    // As in dividerSize, a call without :: would recurse.
    return ::toUpperCaseIfDefault(text);
}
