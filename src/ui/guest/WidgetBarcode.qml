import QtQuick
import GuestScreen

// A barcode or QR code of `text` in a square box of `size`, drawn in opaque black. `type` names the
// symbology ("code128", "ean13", "upca", "upce", "ean8", "ean5", "ean2", "code39", "qr"; blanks and
// letter case do not matter); any other type, or data the named symbology rejects, gives a QR code.
Item {
    id: barcode

    property string text
    property string type: "qr"
    property real size: 100

    implicitWidth: size
    implicitHeight: size

    BarcodeSymbol {
        objectName: "WidgetBarcode_symbol"
        anchors.fill: parent
        text: barcode.text
        type: barcode.type
    }
}
