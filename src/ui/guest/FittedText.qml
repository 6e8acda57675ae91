import QtQuick
import GuestScreen

// A text in one of the design's styles that wraps at word boundaries and shrinks (down to half its
// style's size) to fit the box it is given. Its implicit height is that of the full size, so a layout can
// share the room between several texts before they shrink.
AppText {
    wrapMode: Text.WordWrap
    fontSizeMode: Text.Fit
    minimumPixelSize: textStyle ? Math.max(8, Math.floor(textStyle.pixelSize / 2)) : 8
    // Shrinking needs a line height that follows the font size.
    lineHeightMode: Text.ProportionalHeight
    lineHeight: textStyle && textStyle.lineHeight > 0 ? textStyle.lineHeight : 1.0
    elide: Text.ElideRight
}
