#pragma once

// Reads the barcode or QR code in a picture with zxing-cpp, the way a guest's phone or a scanner would.

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QPainter>
#include <QString>

namespace testsupport {

struct ReadSymbol {
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
    QString text;
    bool found() const { return format != ZXing::BarcodeFormat::None; }
};

inline ReadSymbol readSymbol(const QImage& picture, ZXing::BarcodeFormats formats = ZXing::BarcodeFormats{})
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    if (!formats.empty())
        hints.setFormats(formats);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return {result.format(), QString::fromStdString(result.text())};
}

// The picture on white with a quiet zone around it, as printed codes have.
inline QImage onWhite(const QImage& picture, int margin)
{
    QImage canvas(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(margin, margin, picture);
    return canvas;
}

} // namespace testsupport
