#pragma once

#include "TextStyle.h"
#include "ToolsEventBus.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The state behind one recommended dish card (WidgetRecommendation): the card colour that continues
// the photo's background (from the dish image service, else the preset's plain colour), the photo's
// image source, whether the placeholder stands in for the photo, and the name as drawn. Follows
// EventDishImageLoaded for its own photo and the design.
class RecommendationCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QVariantMap recommendation READ recommendation WRITE setRecommendation NOTIFY recommendationChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY colorChanged)
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY recommendationChanged)
    Q_PROPERTY(bool imageMissing READ imageMissing NOTIFY imageMissingChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY colorChanged)
    Q_PROPERTY(TextStyle nameStyle READ nameStyle NOTIFY colorChanged)
    Q_PROPERTY(QString weightText READ weightText NOTIFY recommendationChanged)
    Q_PROPERTY(QString priceMarkup READ priceMarkup NOTIFY colorChanged)
    Q_PROPERTY(QColor priceColor READ priceColor NOTIFY colorChanged)
    Q_PROPERTY(QColor mutedColor READ mutedColor NOTIFY colorChanged)
    Q_PROPERTY(QColor signColor READ signColor NOTIFY colorChanged)

public:
    explicit RecommendationCardModel(QObject* parent = nullptr);

    const QVariantMap& recommendation() const { return _recommendation; }
    void setRecommendation(const QVariantMap& recommendation);

    QColor cardColor() const;
    QString imageSource() const;
    // No address, a photo that failed on this card, or one whose download failed a moment ago (it is not
    // asked for again).
    bool imageMissing() const;
    // The dish name with prices bound to their sign, in capitals when the design asks for it.
    QString nameText() const;
    // The preset's small style drawn at weight 600 and width 80 with a line height of 7/6.
    TextStyle nameStyle() const;
    // The weight when above zero, then a no-break space and the unit when there is one; may be empty.
    QString weightText() const;
    // The price as an amount, without the currency sign.
    QString priceText() const;
    // The price: the design's "product_list_price_text_color" unless "background_dish" is set, else the
    // preset's colour.
    QColor priceColor() const;
    // The weight, and the currency sign unless the basic preset draws it like the price.
    QColor mutedColor() const;
    QColor signColor() const;
    // The price and, after a no-break space, the currency sign in its own colour, as styled text: the
    // amount and the sign are escaped here, so nothing from the context becomes markup.
    QString priceMarkup() const;

    // The photo failed: the placeholder stands in from now on (once per card).
    Q_INVOKABLE void markImageMissing();

signals:
    void recommendationChanged();
    void colorChanged();
    void imageMissingChanged();

private:
    QString imageUrl() const;

    QVariantMap _recommendation;
    bool _imageMissing = false;
    EventBusSubscription _imageLoaded;
    EventBusSubscription _designUpdate;
};
