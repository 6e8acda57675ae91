import QtQuick
import GuestScreen.Services

// A text in one of the design's text styles (Design.textSwitch(...) or a preset getter). `weight`
// overrides the style's weight where a control asks for a heavier or lighter cut.
// Plain text unless a control says otherwise: texts come from the POS, the pairing and the design, and
// Qt's automatic format would follow any markup in them (fetch pictures, change sizes). Only texts whose
// markup C++ builds and escapes (LoyaltyText, RecommendationCardModel.priceMarkup) are styled.
Text {
    textFormat: Text.PlainText
    property var textStyle
    property int weight: 0

    font: textStyle ? (weight > 0 ? Design.fontWithWeight(textStyle, weight) : textStyle.font)
                    : Qt.font({ "pixelSize": 14 })
    lineHeightMode: textStyle && textStyle.lineHeightPixels > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle && textStyle.lineHeightPixels > 0 ? textStyle.lineHeightPixels : 1.0
}
