/*
 * Encodes a text with Zint and writes the resulting vector drawing as SVG. makeSvg looks up the
 * symbology for the type text, encode checks the length and runs the encoder, and toSvg walks the
 * drawing's linked lists. If the named symbology fails, the same bytes are encoded once more as a
 * QR code.
 */
#include "BarcodeRenderer.h"

#include "Log.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <zint.h>

#include <memory>

namespace {
// A maximumLength of 0 switches the length check in encode off and leaves the decision to Zint.
struct Symbology {
    int zintType;
    // The EAN family takes any length up to 13 digits and picks the variant by the length; a type that
    // names one variant accepts only that variant's lengths (with or without its check digit).
    int minimumLength = 0;
    int maximumLength = 0;
};

std::optional<Symbology> symbologyOf(const QString& type)
{
    static const QHash<QString, Symbology> known{
        {QStringLiteral("code128"), {BARCODE_CODE128}},
        {QStringLiteral("ean13"), {BARCODE_EANX, 12, 13}},
        {QStringLiteral("upca"), {BARCODE_UPCA}},
        {QStringLiteral("upce"), {BARCODE_UPCE}},
        {QStringLiteral("ean8"), {BARCODE_EANX, 7, 8}},
        {QStringLiteral("ean5"), {BARCODE_EANX, 5, 5}},
        {QStringLiteral("ean2"), {BARCODE_EANX, 2, 2}},
        {QStringLiteral("code39"), {BARCODE_CODE39}},
    };
    // Trimming and lower case make " EAN13 " find "ean13". An unknown type, "qr" among them, gives
    // nothing, which makeSvg takes as a QR code without logging an error.
    const auto found = known.constFind(type.trimmed().toLower());
    return found == known.cend() ? std::nullopt : std::optional(*found);
}

const Symbology qrCode{BARCODE_QRCODE};
// Level L is the lowest QR error correction and leaves the most room for data.
constexpr int qrErrorCorrectionL = 1;

using SymbolPointer = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

QString number(float value)
{
    // QString::number ignores the locale, so the decimal separator is always the point that SVG
    // requires.
    return QString::number(double(value), 'g', 6);
}

QString textAnchor(int halign)
{
    // Zint counts 0 as centred, 1 as left and 2 as right; the x of the text refers to that anchor.
    switch (halign) {
    case 1:
        return QStringLiteral("start");
    case 2:
        return QStringLiteral("end");
    default:
        return QStringLiteral("middle");
    }
}

// The symbol's bars, modules and human-readable text as one SVG document in the foreground colour.
QByteArray toSvg(const zint_vector& vector)
{
    QByteArray svg;
    QXmlStreamWriter xml(&svg);
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("width"), number(vector.width));
    xml.writeAttribute(QStringLiteral("height"), number(vector.height));
    xml.writeAttribute(QStringLiteral("viewBox"),
        QStringLiteral("0 0 %1 %2").arg(number(vector.width), number(vector.height)));
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
    // Rectangles and strings are enough for the symbologies listed above. One drawn with circles
    // or hexagons, such as MaxiCode, would need those lists written too.
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next) {
        xml.writeEmptyElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), number(rect->x));
        xml.writeAttribute(QStringLiteral("y"), number(rect->y));
        xml.writeAttribute(QStringLiteral("width"), number(rect->width));
        xml.writeAttribute(QStringLiteral("height"), number(rect->height));
    }
    for (const zint_vector_string* string = vector.strings; string; string = string->next) {
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeAttribute(QStringLiteral("x"), number(string->x));
        xml.writeAttribute(QStringLiteral("y"), number(string->y));
        xml.writeAttribute(QStringLiteral("text-anchor"), textAnchor(string->halign));
        xml.writeAttribute(QStringLiteral("font-family"), QStringLiteral("Helvetica, sans-serif"));
        xml.writeAttribute(QStringLiteral("font-size"), number(string->fsize));
        xml.writeCharacters(QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    return svg;
}

// Either svg is set and error is empty, or svg is missing and error says why.
struct Encoded {
    std::optional<QByteArray> svg;
    QString error;
};

Encoded encode(const QByteArray& utf8, const Symbology& symbology)
{
    // Checked before encoding because the EAN type chooses its variant by length: five digits
    // given as "ean13" would otherwise come out as a valid EAN-5. The size is in bytes, which
    // equals the number of digits for digit-only data.
    if (symbology.maximumLength > 0
        && (utf8.size() < symbology.minimumLength || utf8.size() > symbology.maximumLength))
        return {std::nullopt,
            QStringLiteral("the symbology takes %1 to %2 digits")
                .arg(symbology.minimumLength)
                .arg(symbology.maximumLength)};
    // The pointer frees the symbol on every return path. Its vector and error text belong to it,
    // so both are turned into own copies before the function ends.
    const SymbolPointer symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return {std::nullopt, QStringLiteral("the encoder is out of memory")};
    symbol->symbology = symbology.zintType;
    // Tells Zint that the input bytes are UTF-8.
    symbol->input_mode = UNICODE_MODE;
    // The meaning of option_1 depends on the symbology, so it is set for QR codes alone.
    if (symbology.zintType == BARCODE_QRCODE)
        symbol->option_1 = qrErrorCorrectionL;
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
    // Results below ZINT_ERROR are warnings: the symbol was still made and is used.
    if (result >= ZINT_ERROR || !symbol->vector)
        return {std::nullopt, QString::fromLatin1(symbol->errtxt)};
    return {toSvg(*symbol->vector), {}};
}
} // namespace

std::optional<QByteArray> BarcodeRenderer::makeSvg(const QString& data, const QString& type)
{
    const QByteArray utf8 = data.toUtf8();
    if (const std::optional<Symbology> named = symbologyOf(type)) {
        Encoded encoded = encode(utf8, *named);
        if (encoded.svg)
            return encoded.svg;
        // The failure is logged and control falls through to the QR code: "123" as "ean8" has 3
        // digits, not 7 to 8, and is drawn as a QR code.
        logE(QStringLiteral("Barcode error"), encoded.error);
    }
    Encoded encoded = encode(utf8, qrCode);
    if (!encoded.svg)
        logE(QStringLiteral("Barcode error"), encoded.error);
    return encoded.svg;
}
