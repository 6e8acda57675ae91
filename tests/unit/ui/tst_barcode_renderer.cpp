/*
 * Checks barcode drawing from end to end: BarcodeRenderer::makeSvg() turns data and a type name
 * into an SVG, draw() paints it, and testsupport::readSymbol() decodes the picture, so the tests
 * compare what can be read and not the markup. Add-on symbols are checked through the SVG's text
 * elements instead. A captured log, registered once and emptied before each test, shows whether
 * the symbol was drawn as asked or its data was rejected, because a rejection leaves a "Barcode
 * error" line.
 */
#include "BarcodeReading.h"
#include "BarcodeRenderer.h"
#include "LogOutput.h"
#include "Logger.h"
#include "TestMain.h"
#include "TintedIconProvider.h"

#include <QRegularExpression>
#include <QSvgRenderer>

namespace {
struct CapturedLog : LogOutput {
    QStringList lines;
    void output(const OutputEvent& event) override { lines.append(event.text()); }
};

// The SVG drawn at four times its own size, as the widget paints it (black, source-in), on white.
QImage draw(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    // The size comes from the SVG itself, so each symbology keeps its proportions, and scaling the
    // vector drawing gives the reader wider bars with sharp edges.
    const QImage symbol = TintedIconProvider::render(renderer, Qt::black, renderer.defaultSize() * 4);
    return testsupport::onWhite(symbol, 40);
}

QStringList textsOf(const QByteArray& svg)
{
    // The captured text is the raw markup between the tags, with entities such as &amp; left
    // undecoded; that is enough for the digits it is used on.
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    QStringList texts;
    for (auto match = text.globalMatch(QString::fromUtf8(svg)); match.hasNext();)
        texts.append(match.next().captured(1));
    return texts;
}
} // namespace

class TestBarcodeRenderer : public QObject {
    Q_OBJECT

    std::shared_ptr<CapturedLog> _log = std::make_shared<CapturedLog>();

    int barcodeErrors() const { return int(_log->lines.filter(QStringLiteral("Barcode error")).size()); }

private slots:
    // The logger gets the same shared object the test holds, so lines written while drawing can be
    // read from _log.
    void initTestCase() { LoggerRegistry::registerLogger(false, {_log}); }
    // Qt Test calls this before each data row too, so the error counts below belong to one row
    // alone.
    void init() { _log->lines.clear(); }

    // What a scanner reads from the drawn symbol, for every symbology a scanner can read on its own.
    void drawsTheNamedSymbology_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("read");
        using F = ZXing::BarcodeFormat;
        QTest::newRow("code128") << "code128"
                                 << "GS-2026/0415" << int(F::Code128) << "GS-2026/0415";
        // The type name is trimmed and matched without regard to case. Twelve digits get their
        // check digit added: the weighted sum is 24 + 3 × 31 = 117, so 3 completes it to 120.
        QTest::newRow("ean13, upper case in blanks") << "  EAN13 "
                                                     << "460123456789" << int(F::EAN13) << "4601234567893";
        // With all thirteen digits given, the last is taken as the check digit and not extended
        // further.
        QTest::newRow("ean13 with its check digit") << "ean13"
                                                    << "4006381333931" << int(F::EAN13) << "4006381333931";
        QTest::newRow("upca") << "upca"
                              << "03600029145" << int(F::UPCA) << "036000291452";
        // The check digit of UPC-E is that of the UPC-A number it shortens: 0123456 stands for
        // 01234500006, whose check digit is 5.
        QTest::newRow("upce") << "UpcE"
                              << "0123456" << int(F::UPCE) << "01234565";
        QTest::newRow("ean8") << "ean8"
                              << "9638507" << int(F::EAN8) << "96385074";
        QTest::newRow("code39") << "code39"
                                << "GUEST-42" << int(F::Code39) << "GUEST-42";
        QTest::newRow("qr, cyrillic") << "qr"
                                      << "Гость №7: https://loyalty.example.com/j?a=1&b=2" << int(F::QRCode)
                                      << "Гость №7: https://loyalty.example.com/j?a=1&b=2";
        // An unknown or empty type is no error: it gives a QR code with nothing logged, unlike
        // data that a known symbology rejects.
        QTest::newRow("unknown type is a QR code") << "pdf417"
                                                   << "abc" << int(F::QRCode) << "abc";
        QTest::newRow("empty type is a QR code") << ""
                                                 << "abc" << int(F::QRCode) << "abc";
    }
    void drawsTheNamedSymbology()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(int, format);
        QFETCH(QString, read);
        const std::optional<QByteArray> svg = BarcodeRenderer::makeSvg(data, type);
        // Ends the test on an empty optional, before it is dereferenced below.
        QVERIFY(svg);
        const testsupport::ReadSymbol symbol = testsupport::readSymbol(draw(*svg));
        QCOMPARE(int(symbol.format), format);
        QCOMPARE(symbol.text, read);
        QCOMPARE(barcodeErrors(), 0);
    }

    // Add-on symbols cannot be read without their main symbol: their bars carry the digits as text.
    void drawsAddOnSymbols_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::newRow("ean5") << "ean5"
                              << "52495";
        // The leading zero has to survive, so the data must be handled as text and not as a
        // number.
        QTest::newRow("ean2") << " Ean2"
                              << "05";
    }
    void drawsAddOnSymbols()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        const std::optional<QByteArray> svg = BarcodeRenderer::makeSvg(data, type);
        QVERIFY(svg);
        // The digits may be spread over several text elements, so they are joined before
        // comparing.
        QCOMPARE(textsOf(*svg).join(QString()), data);
        // Rejected data would have been drawn as a QR code, so finding none shows that the add-on
        // itself was drawn.
        QVERIFY(!testsupport::readSymbol(draw(*svg), ZXing::BarcodeFormat::QRCode).found());
        QCOMPARE(barcodeErrors(), 0);
    }

    // Data the named symbology rejects is logged and drawn as a QR code of the same data.
    void rejectedDataFallsBackToQr_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::newRow("letters for ean13") << "EAN13"
                                           << "ABC123";
        QTest::newRow("too short for ean13") << "ean13"
                                             << "12345";
        // This is the valid number from the test above with its last digit raised from 1 to 2: a
        // wrong check digit is refused, not corrected.
        QTest::newRow("wrong check digit") << "ean13"
                                           << "4006381333932";
        QTest::newRow("cyrillic for code128") << "code128"
                                              << "Привет";
        // The basic Code 39 character set has no underscore.
        QTest::newRow("underscore for code39") << "code39"
                                               << "A_B";
        QTest::newRow("three digits for ean2") << "ean2"
                                               << "123";
    }
    void rejectedDataFallsBackToQr()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        const std::optional<QByteArray> svg = BarcodeRenderer::makeSvg(data, type);
        QVERIFY(svg);
        const testsupport::ReadSymbol symbol = testsupport::readSymbol(draw(*svg));
        QCOMPARE(symbol.format, ZXing::BarcodeFormat::QRCode);
        QCOMPARE(symbol.text, data);
        // Exactly one line: the rejection is logged once and drawing the QR code adds none. The
        // check also ensures that first() below has a line to return.
        QCOMPARE(barcodeErrors(), 1);
        QVERIFY(
            _log->lines.filter(QStringLiteral("Barcode error")).first().contains(QStringLiteral("ERROR: ")));
    }

    void textOfTheSymbolIsEscaped()
    {
        const std::optional<QByteArray> svg
            = BarcodeRenderer::makeSvg(QStringLiteral("A<&>\"B"), QStringLiteral("code128"));
        QVERIFY(svg);
        // A raw < or & from the data would make the SVG malformed XML, so it has to parse first.
        // The bars are then read back to show that they encode the original characters and not
        // their escaped form.
        QVERIFY(QSvgRenderer(*svg).isValid());
        QCOMPARE(testsupport::readSymbol(draw(*svg)).text, QStringLiteral("A<&>\"B"));
    }
};

GS_GUI_TEST_MAIN(TestBarcodeRenderer)
#include "tst_barcode_renderer.moc"
