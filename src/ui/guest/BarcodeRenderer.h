#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Turns a text into a barcode or QR code as an SVG document, drawn from the encoder's vector output at
// its default geometry. The symbology is named by a type text ("code128", "ean13", "upca", "upce",
// "ean8", "ean5", "ean2", "code39", "qr"), trimmed and compared in lower case; any other type gives a
// QR code. Data the named symbology rejects is logged as "Barcode error" and drawn as a QR code instead.
class BarcodeRenderer {
public:
    // Nothing when not even the QR code can hold the data.
    static std::optional<QByteArray> makeSvg(const QString& data, const QString& type);
};
