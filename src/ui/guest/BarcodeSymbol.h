#pragma once

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

// The picture of a barcode or QR code (BarcodeRenderer) drawn to the item's width and height, every
// drawn pixel in opaque black. The symbol is made again only when the text or the type changes, so a
// new display context with the same data costs nothing and one with new data never shows the old code.
class BarcodeSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY symbolChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY symbolChanged)
    // The SVG document drawn; empty when the data fits no symbol.
    Q_PROPERTY(QString svg READ svg NOTIFY symbolChanged)

public:
    explicit BarcodeSymbol(QQuickItem* parent = nullptr);
    ~BarcodeSymbol() override;

    QString text() const { return _text; }
    void setText(const QString& text);
    QString type() const { return _type; }
    void setType(const QString& type);
    QString svg() const { return QString::fromUtf8(_svg); }

    void paint(QPainter* painter) override;

protected:
    void componentComplete() override;

signals:
    void symbolChanged();

private:
    void encode();

    QString _text;
    QString _type;
    QByteArray _svg;
    std::unique_ptr<QSvgRenderer> _renderer;
};
