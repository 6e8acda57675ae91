#include "BarcodeSymbol.h"

#include "BarcodeRenderer.h"
#include "TintedIconProvider.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

BarcodeSymbol::BarcodeSymbol(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false); // module edges stay sharp
}

BarcodeSymbol::~BarcodeSymbol() = default;

void BarcodeSymbol::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    encode();
}

void BarcodeSymbol::setType(const QString& type)
{
    if (type == _type)
        return;
    _type = type;
    encode();
}

void BarcodeSymbol::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    encode();
}

// Text and type set while the item is created are encoded once, when it is complete. No text is no
// symbol: a card without its data yet is not an encoder error.
void BarcodeSymbol::encode()
{
    if (!isComponentComplete())
        return;
    const std::optional<QByteArray> svg
        = _text.isEmpty() ? std::nullopt : BarcodeRenderer::makeSvg(_text, _type);
    _svg = svg.value_or(QByteArray());
    _renderer = svg ? std::make_unique<QSvgRenderer>(*svg) : nullptr;
    emit symbolChanged();
    update();
}

void BarcodeSymbol::paint(QPainter* painter)
{
    if (!_renderer || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    const QImage image = TintedIconProvider::render(*_renderer, Qt::black, pixels);
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}
