/*
 * Turns a display context into ready-made texts, numbers and line maps for the order panel. Both
 * context setters end in rebuild(), which copies the order, builds the rows and caches every
 * derived value before it emits changed(). While the rows are built, each price text is also
 * collected in _priceTexts, from which the price column's width is then measured. A new font or
 * least width repeats just that measurement, since the texts do not depend on either.
 */
#include "OrderPanelModel.h"

#include "ContextVariant.h"
#include "Log.h"
#include "MoneyText.h"
#include "NumberText.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const QString currency = QStringLiteral(" ₽");

QString quantityText(const Decimal& quantity)
{
    return ToolsMapperDecimal::roundPrice_optionalDot(quantity);
}
} // namespace

OrderPanelModel::OrderPanelModel(QObject* parent) : QObject(parent)
{
    // With no context yet this builds the empty order, so the getters return formatted texts from
    // the start; _costText, for one, would otherwise be an empty string.
    rebuild();
}

void OrderPanelModel::setContext(const QVariant& context)
{
    _contextValue = context;
    _context = contextvariant::toContext(context);
    rebuild();
    emit contextChanged();
}

void OrderPanelModel::setAppContext(const std::optional<AppContext>& context)
{
    _context = context ? std::make_shared<const AppContext>(*context) : nullptr;
    // The QML value is derived from the stored context, so the context property matches what the
    // panel shows whichever setter was used.
    _contextValue = contextvariant::toQml(_context);
    rebuild();
    emit contextChanged();
}

void OrderPanelModel::setPriceFont(const QFont& font)
{
    if (font == _priceColumn.font())
        return;
    _priceColumn.setFont(font);
    updatePriceColumn();
    emit changed();
}

void OrderPanelModel::setMinPriceWidth(double width)
{
    if (width == _minPriceWidth)
        return;
    _minPriceWidth = width;
    updatePriceColumn();
    emit changed();
}

// A bracket counts only when it is closed: "Soup [300" keeps its text, as the pattern needs the
// "]".
QString OrderPanelModel::productName(const QString& name)
{
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*"));
    return QString(name).remove(bracketed).trimmed();
}

// The subtraction is exact and rounding comes last, once. With a total of 1000, a discount of 100
// and a points amount of 50, the rule is applied to 850.
Decimal OrderPanelModel::totalToPay(const Order& order, RoundingRule rule)
{
    // The same exact amount as the points row shows.
    const Decimal pointsSpent = ToolsMapper::pointsAmount(order.loyalty.orderPointsSpent);
    return ToolsMapperDecimal::roundByRule(order.getTotalPrice() - order.discountAmount - pointsSpent, rule);
}

// Besides returning the row, this appends the price to _priceTexts, so it must run once per box
// shown. With onlyName there is no price box, hence no "price" key and nothing to measure.
QVariantMap OrderPanelModel::productRow(const ProductItem& product, bool onlyName)
{
    QVariantMap row{{QStringLiteral("name"), productName(product.name)},
        {QStringLiteral("quantity"),
            product.quantity == Decimal(1) ? QString() : quantityText(product.quantity)},
        {QStringLiteral("hasPrice"), !onlyName}};
    if (!onlyName) {
        const QString price = ToolsMapperDecimal::roundPrice_optionalDot(product.cost) + currency;
        row.insert(QStringLiteral("price"), price);
        _priceTexts.append(price);
    }
    return row;
}

// A quantity of zero or less leaves out both "quantity" and "price", and the modifier then has no
// effect on the column width.
QVariantMap OrderPanelModel::modifierRow(const ModifierItem& modifier)
{
    const bool hasPrice = modifier.quantity > Decimal(0);
    const bool isPositive = modifier.cost > Decimal(0);
    QVariantMap row{{QStringLiteral("name"), modifier.name}, {QStringLiteral("hasPrice"), hasPrice},
        {QStringLiteral("isPositive"), isPositive}};
    if (hasPrice) {
        const QString price = (isPositive ? QStringLiteral("+ ") : QString())
            + ToolsMapperDecimal::roundPrice_optionalDot(modifier.cost) + currency;
        row.insert(QStringLiteral("quantity"), quantityText(modifier.quantity));
        row.insert(QStringLiteral("price"), price);
        _priceTexts.append(price);
    }
    return row;
}

QVariantList OrderPanelModel::modifierRows(const QList<ModifierItem>& modifiers)
{
    QVariantList rows;
    rows.reserve(modifiers.size());
    for (const ModifierItem& modifier : modifiers)
        rows.append(modifierRow(modifier));
    return rows;
}

void OrderPanelModel::rebuild()
{
    // A copy, so the inline getters can read _order without checking for a missing context or
    // order.
    _order = _context && _context->order ? *_context->order : Order{};
    const RoundingRule rule = _context ? _context->roundingRule : RoundingRule::down;
    _number = _order.number.value_or(QString());

    QList<QVariantMap> lines;
    lines.reserve(_order.orderItems.size());
    // The row builders append to this list; without the clear, prices of the previous order would
    // still widen the column.
    _priceTexts.clear();
    for (const OrderItem& item : _order.orderItems) {
        const bool hasSecondary = item.secondary && !item.secondary->isEmpty();
        QList<ModifierItem> headerModifiers = item.modifiers;
        // Without a second product the header stands for the primary product too, so it takes that
        // product's modifiers. With one, they go under "primary" below and must not be listed
        // twice.
        if (!hasSecondary)
            headerModifiers += item.primary.modifiers;
        // Braced initializers are evaluated left to right, so the header's price enters
        // _priceTexts before those of its modifiers, in the order shown.
        QVariantMap line{{QStringLiteral("hasSecondary"), hasSecondary},
            {QStringLiteral("header"), productRow(item.primary, hasSecondary)},
            {QStringLiteral("headerModifiers"), modifierRows(headerModifiers)}};
        if (hasSecondary) {
            QVariantMap primary = productRow(item.primary, false);
            primary.insert(QStringLiteral("modifiers"), modifierRows(item.primary.modifiers));
            QVariantMap secondary = productRow(*item.secondary, false);
            secondary.insert(QStringLiteral("modifiers"), modifierRows(item.secondary->modifiers));
            line.insert(QStringLiteral("primary"), primary);
            line.insert(QStringLiteral("secondary"), secondary);
        }
        lines.append(line);
    }
    _lines.setLines(lines);
    // Must follow the loop, which has just filled _priceTexts.
    updatePriceColumn();
    logI(QStringLiteral("Orders fullCreated maxWidth[")
        + (_widestPrice > 0 ? realText(_widestPrice) : QStringLiteral("null")) + QLatin1Char(']'));

    _costText = ToolsMapperDecimal::roundPrice_optionalDot(_order.getTotalPrice()) + currency;
    _discount = _order.discountAmount.toDouble();
    // The precision comes from the exact decimal, not from the double kept for the animation.
    _discountPrecision = ToolsMapperDecimal::decimalPlaces(_order.discountAmount);
    _pointsSpent = ToolsMapper::pointsAmount(_order.loyalty.orderPointsSpent);
    _pointsSpentText = ToolsMapperDecimal::roundPrice_optionalDot(_pointsSpent);
    const Decimal total = totalToPay(_order, rule);
    _total = total.toDouble();
    _totalPrecision = ToolsMapperDecimal::decimalPlaces(total);
    // Emitted last: all properties but the context and the lines share this signal, so every
    // cached value has to be new by now.
    emit changed();
}

QString OrderPanelModel::totalSeparator() const
{
    return _totalPrecision > 0 ? moneytext::noBreakSpace : QStringLiteral(".");
}

void OrderPanelModel::updatePriceColumn()
{
    _widestPrice = _priceColumn.widestText(_priceTexts);
    // The least width is a floor: a widest text of 58 with a minimum of 70 gives 70, one of 95
    // gives 95.
    _priceColumnWidth = std::max(_widestPrice, _minPriceWidth);
}
