/*
 * Derives what a dish card shows, its colours, texts and placeholder state, from one
 * recommendation map and the active design. Almost nothing is stored: the getters compute their
 * values on each read, and the signals tell QML when to read again. setRecommendation() replaces
 * the map, while the two bus subscriptions emit colorChanged when the card's photo has been
 * sampled or the design changes.
 */
#include "RecommendationCardModel.h"

#include "CachedImage.h"
#include "Decimal.h"
#include "DesignSwitch.h"
#include "Events.h"
#include "ServiceDishImages.h"
#include "ServiceRegistry.h"
#include "ToolsMapperDecimal.h"
#include "ToolsRichText.h"

namespace {
// Text that is missing or does not parse becomes zero: such a weight is left out, while such a
// price is still formatted, as zero.
Decimal decimalOf(const QVariant& value)
{
    return Decimal::tryParse(value.toString()).value_or(Decimal());
}
} // namespace

RecommendationCardModel::RecommendationCardModel(QObject* parent) : QObject(parent)
{
    auto& bus = service<ToolsEventBus>();
    _imageLoaded = bus.subscribe<EventDishImageLoaded>([this](const EventDishImageLoaded& event) {
        // The event goes out for every sampled photo, so a card reacts just to its own address.
        if (event.url == imageUrl())
            emit colorChanged();
    });
    _designUpdate
        = bus.subscribe<EventDesignUpdate>([this](const EventDesignUpdate&) { emit colorChanged(); });
}

void RecommendationCardModel::setRecommendation(const QVariantMap& recommendation)
{
    if (recommendation == _recommendation)
        return;
    // Must be compared before the map is replaced, or both sides would be the same value.
    const bool sameImage = recommendation.value(QStringLiteral("imageUrl"))
        == _recommendation.value(QStringLiteral("imageUrl"));
    _recommendation = recommendation;
    // A new address may be empty (the placeholder shows at once) or a photo still to load.
    if (!sameImage) {
        // The failure belonged to the old address. When other fields change but the address stays,
        // the flag stays too and the placeholder does not flicker.
        _imageMissing = false;
        emit imageMissingChanged();
    }
    emit recommendationChanged();
    // Name and price markup also notify through colorChanged, since the design affects them, so it
    // is needed here even when no colour differs.
    emit colorChanged();
}

QString RecommendationCardModel::imageUrl() const
{
    return _recommendation.value(QStringLiteral("imageUrl")).toString();
}

bool RecommendationCardModel::imageMissing() const
{
    return _imageMissing || imageUrl().isEmpty() || service<ServiceDishImages>().hasFailed(imageUrl());
}

QColor RecommendationCardModel::cardColor() const
{
    // A sampled or design-wide colour wins; until there is one, the card shows its preset's plain
    // colour.
    if (const std::optional<QColor> side = service<ServiceDishImages>().getColor(imageUrl()))
        return *side;
    return configSwitch([](const DesignConfigBasic& d) { return d.colorPlainFFFFFF(); },
        [](const DesignConfigClassic& d) { return d.colorPlain000000(); },
        [](const DesignConfigModern& d) { return d.colorPlain000000(); });
}

QString RecommendationCardModel::imageSource() const
{
    return CachedImage::dishSource(imageUrl());
}

QString RecommendationCardModel::nameText() const
{
    return toUpperCaseIfDefault(
        ToolsRichText::prepareDishName(_recommendation.value(QStringLiteral("name")).toString()));
}

TextStyle RecommendationCardModel::nameStyle() const
{
    const TextStyle small = configSwitch([](const DesignConfigBasic& d) { return d.styleSmall12(); },
        [](const DesignConfigClassic& d) { return d.styleSmall12(); },
        [](const DesignConfigModern& d) { return d.styleSmall12(); });
    // Takes family, size and letter spacing from the preset and replaces the rest.
    return TextStyle::make(small.fontFamily(), small.fontSize(), small.letterSpacing(), 7.0 / 6, 600, 80);
}

QColor RecommendationCardModel::priceColor() const
{
    const DesignConfig& design = service<ServiceOrvaneDesign>().designConfig();
    const bool backedDish = design.backgroundDish.has_value();
    // The design's own price colour gives way once background_dish has a value, even an empty one,
    // as just its presence is tested.
    if (!backedDish && design.productListPriceTextColor)
        return *design.productListPriceTextColor;
    return configSwitch(
        [backedDish](
            const DesignConfigBasic& d) { return backedDish ? d.color101010() : d.colorGeneralFF1E1E(); },
        [](const DesignConfigClassic& d) { return d.colorGeneralD1B155(); },
        [](const DesignConfigModern& d) {
            return isDark() ? d.colorBasic202020() : d.colorSecondaryFFDC60();
        });
}

void RecommendationCardModel::markImageMissing()
{
    // Repeated failures of the same photo emit a single signal; setRecommendation() arms it again
    // for a new address.
    if (_imageMissing)
        return;
    _imageMissing = true;
    emit imageMissingChanged();
}

QColor RecommendationCardModel::mutedColor() const
{
    return configSwitch([](const DesignConfigBasic& d) { return d.colorDark606060(); },
        [](const DesignConfigClassic& d) { return d.colorDark808080(); },
        [](const DesignConfigModern& d) { return d.colorBasicD0D0D0(); });
}

QColor RecommendationCardModel::signColor() const
{
    const bool backedDish = service<ServiceOrvaneDesign>().designConfig().backgroundDish.has_value();
    // Just the basic preset with background_dish set gives the sign the price's colour; otherwise
    // it is muted like the weight.
    return backedDish && isBasic() ? priceColor() : mutedColor();
}

QString RecommendationCardModel::weightText() const
{
    const Decimal weight = decimalOf(_recommendation.value(QStringLiteral("weight")));
    const QString unit = _recommendation.value(QStringLiteral("weightType")).toString();
    // A zero or negative weight leaves the number out, but the unit is still added.
    QString text = weight > Decimal() ? ToolsMapperDecimal::roundPrice_optionalDot(weight) : QString();
    if (!unit.isEmpty())
        text += QChar(0x00A0) + unit;
    return text;
}

QString RecommendationCardModel::priceText() const
{
    return ToolsMapperDecimal::roundPrice_optionalDot(
        decimalOf(_recommendation.value(QStringLiteral("price"))));
}

QString RecommendationCardModel::priceMarkup() const
{
    // Both values go in through one arg() call, so a percent sign in one is not taken for a
    // placeholder of the other. HexArgb keeps the alpha of the sign's colour.
    return priceText().toHtmlEscaped()
        + QStringLiteral("<font color=\"%1\">&nbsp;%2</font>")
              .arg(signColor().name(QColor::HexArgb),
                  toUpperCaseIfDefault(QStringLiteral("₽")).toHtmlEscaped());
}
