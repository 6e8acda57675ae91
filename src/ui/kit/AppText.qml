import QtQuick
import GuestScreen.Services

// A text in one of the design's text styles (Design.textSwitch(...) or a preset getter). `weight`
// overrides the style's weight where a control asks for a heavier or lighter cut.
Text {
    property var textStyle
    property int weight: 0

    font: textStyle ? (weight > 0 ? Design.fontWithWeight(textStyle, weight) : textStyle.font)
                    : Qt.font({ "pixelSize": 14 })
    lineHeightMode: textStyle && textStyle.lineHeightPixels > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle && textStyle.lineHeightPixels > 0 ? textStyle.lineHeightPixels : 1.0
}
