#pragma once

#include "AppContext.h"
#include "OrderLinesModel.h"
#include "WidgetOrderItemPriceWidthController.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

// What the order panel (WidgetOrder.qml) shows for a display context: the order number, the lines
// with their formatted names, quantities and prices (a list model changed in place, see OrderLinesModel), the
// width of the price column, the loyalty tiles and the summary. Without a context or an order an empty order
// stands in, so the panel always renders.
//
// A line is a map: "hasSecondary"; "header" (the primary product's row, name only when there is a
// second product); "headerModifiers" (the line's own modifiers, then the primary product's when there
// is no second product); with a second product also "primary" and "secondary", full rows with their
// own "modifiers". A product row has "name", "quantity" (empty for exactly 1), "price" ("1 234 ₽") and
// "hasPrice"; a modifier row has "name", "quantity", "price" ("+ 50 ₽" for a positive cost), "hasPrice"
// (quantity above zero) and "isPositive" (cost above zero).
class OrderPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant context READ context WRITE setContext NOTIFY contextChanged)
    // The font of the price boxes and their least width, for the price column.
    Q_PROPERTY(QFont priceFont READ priceFont WRITE setPriceFont NOTIFY changed)
    Q_PROPERTY(double minPriceWidth READ minPriceWidth WRITE setMinPriceWidth NOTIFY changed)

    Q_PROPERTY(QString number READ number NOTIFY changed)
    Q_PROPERTY(OrderLinesModel* lines READ lines CONSTANT)
    Q_PROPERTY(double priceColumnWidth READ priceColumnWidth NOTIFY changed)
    Q_PROPERTY(bool loyaltyEnabled READ loyaltyEnabled NOTIFY changed)
    Q_PROPERTY(bool bonusEarnEnabled READ bonusEarnEnabled NOTIFY changed)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY changed)
    Q_PROPERTY(int promotionsApplied READ promotionsApplied NOTIFY changed)
    Q_PROPERTY(double pointsEarned READ pointsEarned NOTIFY changed)
    Q_PROPERTY(QString costText READ costText NOTIFY changed)
    Q_PROPERTY(double discount READ discount NOTIFY changed)
    Q_PROPERTY(int discountPrecision READ discountPrecision NOTIFY changed)
    Q_PROPERTY(QString pointsSpentText READ pointsSpentText NOTIFY changed)
    Q_PROPERTY(bool hasPointsSpent READ hasPointsSpent NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(int totalPrecision READ totalPrecision NOTIFY changed)
    Q_PROPERTY(QString totalSeparator READ totalSeparator NOTIFY changed)

public:
    explicit OrderPanelModel(QObject* parent = nullptr);

    QVariant context() const { return _contextValue; }
    void setContext(const QVariant& context);
    // The same for C++ callers and tests.
    void setAppContext(const std::optional<AppContext>& context);
    QFont priceFont() const { return _priceColumn.font(); }
    void setPriceFont(const QFont& font);
    double minPriceWidth() const { return _minPriceWidth; }
    void setMinPriceWidth(double width);

    QString number() const { return _number; }
    OrderLinesModel* lines() { return &_lines; }
    double priceColumnWidth() const { return _priceColumnWidth; }
    bool loyaltyEnabled() const { return _order.loyalty.loyaltyEnabled; }
    bool bonusEarnEnabled() const { return _order.loyalty.bonusEarnEnabled; }
    bool hasClient() const { return _order.client.has_value(); }
    int promotionsApplied() const { return static_cast<int>(_order.loyalty.promotionsApplied); }
    double pointsEarned() const { return static_cast<double>(_order.loyalty.orderPointsEarned); }
    QString costText() const { return _costText; }
    double discount() const { return _discount; }
    int discountPrecision() const { return _discountPrecision; }
    QString pointsSpentText() const { return _pointsSpentText; }
    bool hasPointsSpent() const { return _pointsSpent > Decimal(0); }
    double total() const { return _total; }
    int totalPrecision() const { return _totalPrecision; }
    // A whole total groups its thousands with "." ("1.234 ₽"); a total with a fraction groups them with the
    // no-break space like every other amount, so "1 249.50 ₽" cannot read as two decimal points.
    QString totalSeparator() const;
    // The price texts of every box the panel shows, in order.
    const QStringList& priceTexts() const { return _priceTexts; }

    // A product name without its bracketed parts and the blanks around them, trimmed:
    // "Pizza [big] Margherita" -> "PizzaMargherita", "Soup [300 g]" -> "Soup".
    static QString productName(const QString& name);
    // The total the guest pays: order total - discount - points spent, rounded by the rule.
    static Decimal totalToPay(const Order& order, RoundingRule rule);

signals:
    void contextChanged();
    void changed();

private:
    void rebuild();
    void updatePriceColumn();
    QVariantMap productRow(const ProductItem& product, bool onlyName);
    QVariantMap modifierRow(const ModifierItem& modifier);
    QVariantList modifierRows(const QList<ModifierItem>& modifiers);

    QVariant _contextValue;
    std::shared_ptr<const AppContext> _context;
    Order _order;
    WidgetOrderItemPriceWidthController _priceColumn;
    double _minPriceWidth = 70;

    QString _number;
    OrderLinesModel _lines{this};
    QStringList _priceTexts;
    double _widestPrice = 0;
    double _priceColumnWidth = 70;
    QString _costText;
    double _discount = 0;
    int _discountPrecision = 0;
    Decimal _pointsSpent;
    QString _pointsSpentText;
    double _total = 0;
    int _totalPrecision = 0;
};
