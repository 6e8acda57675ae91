/*
 * Turns a promotion's name and the box it must fit into plain variant lists that QML can draw. A
 * setter that sees a changed value emits inputChanged, which the constructor ties to relayout(); a
 * design update or a new display scale leads there too. relayout() lets inputFor() gather spans,
 * colours and style for the active preset, hands them to PromoNameLayout, copies the result into
 * the QML lists and then emits layoutChanged. The three colour tables at the top serve getColor(),
 * one per preset.
 */
#include "PromoNameModel.h"

#include "DesignSwitch.h"
#include "Events.h"
#include "Promotion.h"
#include "ServiceDisplayScale.h"
#include "ServiceRegistry.h"

namespace {
// A name longer than this is drawn a little smaller in the modern preset.
constexpr qsizetype longNameLength = 8;

// The tables do not know the same types. dark_2, tertiary and hint have a colour in another preset
// but none here, so they fall through to transparent and their box stays invisible.
QColor basicColor(const DesignConfigBasic& d, TextItemType type)
{
    switch (type) {
    case TextItemType::plain_1:
        return d.colorPlainFFFFFF();
    case TextItemType::plain_2:
        return d.colorPlain000000();
    case TextItemType::basic_1:
        return d.colorBasicF8F8F8();
    case TextItemType::basic_2:
        return d.colorBasicD8D8D8();
    case TextItemType::basic_3:
        return d.color101010();
    case TextItemType::dark_1:
        return d.colorDark606060();
    case TextItemType::superdark:
        return d.colorSuperDark383838();
    case TextItemType::light:
        return d.colorLight202020();
    case TextItemType::general:
        return d.colorGeneralFF1E1E();
    case TextItemType::generalV2:
        return d.colorGeneral008D42();
    case TextItemType::secondary:
        return d.colorSecondaryFEC001();
    case TextItemType::secondaryV2:
        return d.colorSecondaryFE9901();
    case TextItemType::green:
        return d.colorGreen43AF00();
    case TextItemType::error:
        return d.colorErrorFF1E1E();
    case TextItemType::success:
        return d.colorSuccess42AF00();
    default:
        return Qt::transparent;
    }
}

// The same type can mean opposite colours: plain_1 takes colorPlain000000 here but
// colorPlainFFFFFF in the basic table, so a case can't be carried over from one table to another.
QColor classicColor(const DesignConfigClassic& d, TextItemType type)
{
    switch (type) {
    case TextItemType::plain_1:
        return d.colorPlain000000();
    case TextItemType::basic_1:
        return d.colorBasicF8F8F8();
    case TextItemType::basic_2:
        return d.colorBasicD8D8D8();
    case TextItemType::basic_3:
        return d.colorBasic080808();
    case TextItemType::dark_1:
        return d.colorDark808080();
    case TextItemType::dark_2:
        return d.colorDark686868();
    case TextItemType::superdark:
        return d.colorSuperDark303030();
    case TextItemType::general:
        return d.colorGeneralD1B155();
    case TextItemType::secondary:
        return d.colorSecondary625225();
    case TextItemType::tertiary:
        return d.colorTertiaryF4B500();
    case TextItemType::error:
        return d.colorErrorD15555();
    case TextItemType::success:
        return d.colorSuccess51CF5E();
    case TextItemType::hint:
        return d.colorHintFFF1DC();
    default:
        return Qt::transparent;
    }
}

// Types such as superdark or hint have no case here and come out transparent; a type added to the
// enum does the same until it gets a case.
QColor modernColor(const DesignConfigModern& d, TextItemType type)
{
    switch (type) {
    case TextItemType::plain_1:
        return d.colorPlain000000();
    case TextItemType::basic_1:
        return d.colorBasicF0F0F0();
    case TextItemType::basic_2:
        return d.colorBasicD0D0D0();
    case TextItemType::basic_3:
        return d.colorBasic202020();
    case TextItemType::dark_1:
        return d.colorDark583030();
    case TextItemType::general:
        return d.colorGeneralFF6060();
    case TextItemType::secondary:
        return d.colorSecondaryFFDC60();
    case TextItemType::tertiary:
        return d.colorTertiaryFFEEB1();
    case TextItemType::green:
        return d.colorGreen00740C();
    case TextItemType::error:
        return d.colorError7F0000();
    case TextItemType::success:
        return d.colorSuccess027F00();
    default:
        return Qt::transparent;
    }
}

// The key names are what QML reads, so renaming one here breaks the drawing without a compile
// error.
QVariantMap toVariant(const PromoNameLayout::Highlight& highlight)
{
    return {{QStringLiteral("x"), highlight.rect.x()}, {QStringLiteral("y"), highlight.rect.y()},
        {QStringLiteral("width"), highlight.rect.width()},
        {QStringLiteral("height"), highlight.rect.height()}, {QStringLiteral("color"), highlight.color}};
}

QVariantMap toVariant(const PromoNameLayout::Line& line)
{
    // Runs keep the layout's order and carry just an x, because y and height belong to the whole
    // line.
    QVariantList runs;
    for (const PromoNameLayout::Run& run : line.runs)
        runs.append(QVariantMap{{QStringLiteral("text"), run.text}, {QStringLiteral("x"), run.x},
            {QStringLiteral("color"), run.color}, {QStringLiteral("link"), run.link}});
    return {{QStringLiteral("y"), line.y}, {QStringLiteral("height"), line.height},
        {QStringLiteral("runs"), runs}};
}
} // namespace

PromoNameModel::PromoNameModel(QObject* parent) : QObject(parent)
{
    // The callback captures this, so the subscription is held in a member and goes when the model
    // goes.
    _designSubscription = service<ToolsEventBus>().subscribe<EventDesignUpdate>(
        [this](const EventDesignUpdate&) { relayout(); });
    connect(
        &service<ServiceDisplayScale>(), &ServiceDisplayScale::scaleChanged, this, &PromoNameModel::relayout);
    // Slots run in the order they were connected, so relayout() comes before handlers attached
    // from outside: whoever hears inputChanged already reads the new layout.
    connect(this, &PromoNameModel::inputChanged, this, &PromoNameModel::relayout);
}

void PromoNameModel::setPromotion(const QVariantMap& promotion)
{
    // Without this check a binding that assigns an equal map again would cost a full layout and
    // make QML rebuild its lines.
    if (promotion == _promotion)
        return;
    _promotion = promotion;
    emit inputChanged();
}

void PromoNameModel::setMaxLines(int maxLines)
{
    if (maxLines == _maxLines)
        return;
    _maxLines = maxLines;
    emit inputChanged();
}

void PromoNameModel::setAvailableWidth(double width)
{
    // Width and height arrive one at a time, and each change lays the name out anew.
    if (width == _available.width())
        return;
    _available.setWidth(width);
    emit inputChanged();
}

void PromoNameModel::setAvailableHeight(double height)
{
    if (height == _available.height())
        return;
    _available.setHeight(height);
    emit inputChanged();
}

QColor PromoNameModel::getColor(TextItemType type)
{
    // configSwitch runs the lambda of the active preset, so the type has to be captured rather
    // than passed.
    return configSwitch([type](const DesignConfigBasic& d) { return basicColor(d, type); },
        [type](const DesignConfigClassic& d) { return classicColor(d, type); },
        [type](const DesignConfigModern& d) { return modernColor(d, type); });
}

PromoNameLayout::Input PromoNameModel::inputFor(const QString& name, int maxLines, QSizeF available)
{
    // Counts UTF-16 units of the raw name, markup included: 8 units are not long yet, 9 are.
    const bool isLong = name.size() > longNameLength;
    const auto [style, textColor] = configSwitch(
        [](const DesignConfigBasic& d) {
            return std::pair(d.styleBasic60(), isDark() ? d.color101010() : d.colorPlainFFFFFF());
        },
        [](const DesignConfigClassic& d) {
            return std::pair(d.styleTitle70(), isLight() ? d.colorBasic080808() : d.colorBasicD8D8D8());
        },
        [isLong](const DesignConfigModern& d) {
            // If the style names no size, 60 is assumed: a long name then starts at 58, a shorter
            // one at 60.
            const double size = d.styleBasic60().fontSize().value_or(60) - (isLong ? 2 : 0);
            return std::pair(d.styleBasic60().withFontSize(size), d.colorSecondaryFFDC60());
        });
    // The same getters that the colour tables use for TextItemType::general; change both together
    // to keep brand text and general boxes alike.
    const QColor brand = configSwitch([](const DesignConfigBasic& d) { return d.colorGeneralFF1E1E(); },
        [](const DesignConfigClassic& d) { return d.colorGeneralD1B155(); },
        [](const DesignConfigModern& d) { return d.colorGeneralFF6060(); });

    // Just the name matters here. A throwaway Promotion gives access to its name parser, so tags
    // and image stay empty.
    const QList<TextItem> items
        = Promotion{.name = name, .tags = {}, .imageUrl = {}}.getNameTextItems(maxLines);
    PromoNameLayout::Input input{
        .spans = ToolsRichText::buildSpans(
            items, textColor, brand, service<ServiceOrvaneDesign>().designConfig().isDefaultUpperCase()),
        .highlightColors = {},
        .style = scaledTextStyle(style),
        .alignment = isBasic() ? Qt::AlignLeft : Qt::AlignHCenter,
        .maxLines = maxLines,
        .available = available,
        .textScale = 1,
    };
    // One colour is appended per item, in item order. Items without a box get a transparent entry
    // instead of being skipped, as a gap would shift the colours of the items after it.
    for (const TextItem& item : items)
        input.highlightColors.append(isColorType(item.type) ? getColor(item.type) : QColor(Qt::transparent));
    return input;
}

void PromoNameModel::relayout()
{
    // A promotion without a "name" key gives an empty string here, not an error.
    const QString name = _promotion.value(QStringLiteral("name")).toString();
    // A default QSizeF is -1 by -1 and counts as empty, so nothing is laid out until both sides
    // are above zero. A box that shrinks to zero also clears the earlier result.
    _result = _available.isEmpty() ? PromoNameLayout::Result{}
                                   : PromoNameLayout::layout(inputFor(name, _maxLines, _available));
    _lines.clear();
    for (const PromoNameLayout::Line& line : _result.lines)
        _lines.append(toVariant(line));
    _highlights.clear();
    for (const PromoNameLayout::Highlight& highlight : _result.highlights)
        _highlights.append(toVariant(highlight));
    // Comes last because font, lines, highlights and height share this signal: QML must not read
    // new lines beside an old height.
    emit layoutChanged();
}
