#pragma once

#include "PromoNameLayout.h"
#include "ToolsEventBus.h"

#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The name of a promotion card (WidgetPromoName) for QML: the promotion's marked-up name in the big
// style of the active preset, fitted into the box QML gives it (availableWidth × availableHeight).
// `lines` are {y, height, runs: [{text, x, color, link}]}, `highlights` are {x, y, width, height,
// color}, both relative to the name's top left corner; QML draws the highlights first. Follows the
// design and the screen scale.
class PromoNameModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap promotion READ promotion WRITE setPromotion NOTIFY inputChanged)
    Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines NOTIFY inputChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY inputChanged)
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY inputChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY layoutChanged)
    Q_PROPERTY(QFont font READ font NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList highlights READ highlights NOTIFY layoutChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(double highlightRadius READ highlightRadius CONSTANT)

public:
    explicit PromoNameModel(QObject* parent = nullptr);

    const QVariantMap& promotion() const { return _promotion; }
    void setPromotion(const QVariantMap& promotion);
    int maxLines() const { return _maxLines; }
    void setMaxLines(int maxLines);
    double availableWidth() const { return _available.width(); }
    void setAvailableWidth(double width);
    double availableHeight() const { return _available.height(); }
    void setAvailableHeight(double height);

    double fontSize() const { return _result.fontSize; }
    QFont font() const { return _result.font; }
    const QVariantList& lines() const { return _lines; }
    const QVariantList& highlights() const { return _highlights; }
    double contentHeight() const { return _result.height; }
    double highlightRadius() const { return PromoNameLayout::highlightRadius; }

    // What the layout is given for a name in the active preset: spans, highlight colours, the big style
    // (scaled), the alignment.
    static PromoNameLayout::Input inputFor(const QString& name, int maxLines, QSizeF available);
    // The colour of the box behind a colour stretch in the active preset; transparent for other items.
    static QColor getColor(TextItemType type);

signals:
    void inputChanged();
    void layoutChanged();

private:
    void relayout();

    QVariantMap _promotion;
    int _maxLines = 3;
    QSizeF _available;
    PromoNameLayout::Result _result;
    QVariantList _lines;
    QVariantList _highlights;
    EventBusSubscription _designSubscription;
};
