#pragma once

#include <QQuickImageProvider>

// "image://dish/<percent-encoded address>": a dish photo fetched through ServiceDishImages, so that its
// side colour is sampled as it loads. A photo that cannot be fetched or decoded ends in an error, and
// the card shows its placeholder.
class DishImageProvider : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // The image source of a dish photo address.
    static QString sourceFor(const QString& url);
};
