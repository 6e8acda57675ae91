#pragma once

#include <QQuickImageProvider>

class QSvgRenderer;

// Vector icons of the application's assets painted in one colour: every drawn pixel takes the colour,
// its coverage kept (source-in). Addressed as "image://tinted/<rrggbb or aarrggbb>/<asset path>".
class TintedIconProvider : public QQuickImageProvider {
public:
    TintedIconProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The icon of the resource file at `path` drawn at `size` in `color`; a null image when it cannot be
    // read.
    static QImage render(const QString& path, const QColor& color, QSize size);
    // The drawing of a loaded renderer at `size` (its own size when empty) in `color`.
    static QImage render(QSvgRenderer& renderer, const QColor& color, QSize size);
};
