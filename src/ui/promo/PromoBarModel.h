#pragma once

#include "PromoStripModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The state behind WidgetPromoBar: its pages from the promotions and recommendations it is given (the
// JSON form of the display context), and the arithmetic of its endless carousel (see PromoPages.h).
class PromoBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList promotions READ promotions WRITE setPromotions NOTIFY pagesChanged)
    Q_PROPERTY(QVariantList recommendations READ recommendations WRITE setRecommendations NOTIFY pagesChanged)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(int virtualPageCount READ virtualPageCount NOTIFY pagesChanged)
    // The carousel's model: one row per virtual page, changed in place when the pages change.
    Q_PROPERTY(PromoStripModel* strip READ strip CONSTANT)
    Q_PROPERTY(int initialPage READ initialPage NOTIFY pagesChanged)
    Q_PROPERTY(bool singlePromotion READ singlePromotion NOTIFY pagesChanged)
    Q_PROPERTY(QStringList preloadPictures READ preloadPictures NOTIFY pagesChanged)
    Q_PROPERTY(QStringList preloadDishPhotos READ preloadDishPhotos NOTIFY pagesChanged)

public:
    explicit PromoBarModel(QObject* parent = nullptr);

    const QVariantList& promotions() const { return _promotions; }
    void setPromotions(const QVariantList& promotions);
    const QVariantList& recommendations() const { return _recommendations; }
    void setRecommendations(const QVariantList& recommendations);

    const QVariantList& pages() const { return _pages; }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    int virtualPageCount() const;
    PromoStripModel* strip() { return &_strip; }
    int initialPage() const;
    bool singlePromotion() const { return _promotions.size() == 1; }

    // The picture addresses of every promotion, and of every dish, that has one, so the bar can fetch
    // them into the disk cache before their pages turn up; pictures whose download failed a moment ago
    // are left out.
    QStringList preloadPictures() const;
    QStringList preloadDishPhotos() const;

    // The page (0 … pageCount − 1) a scroll position, in virtual pages, shows.
    Q_INVOKABLE int currentIndexFor(double position) const;
    // The next automatic turn from a scroll position: {"jump": virtual page or -1, "target": virtual page};
    // empty with fewer than two pages.
    Q_INVOKABLE QVariantMap turnFrom(double position) const;

    // A promotion image failed to show: logged each time, recorded once as broken in the display
    // context's holder, and announced with EventAppContextChanged on the next turn of the event loop
    // (never from inside the failing image's own signal), so the screen rebuilds without it.
    Q_INVOKABLE void reportBrokenImage(const QString& url, const QString& error) const;

signals:
    void pagesChanged();

private:
    void initAllItems();

    QVariantList _promotions;
    QVariantList _recommendations;
    QVariantList _pages;
    PromoStripModel _strip;
};
