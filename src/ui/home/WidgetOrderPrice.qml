import QtQuick
import GuestScreen
import GuestScreen.Services

// One box of the price column: the price right-aligned in the column's width, so all prices of the
// panel end on one vertical line.
AppText {
    property real columnWidth

    width: columnWidth
    horizontalAlignment: Text.AlignRight
    textStyle: Design.textSwitch(Design.basic.styleGSmall2, Design.classic.styleMedium20, Design.modern.styleMedium20)
}
