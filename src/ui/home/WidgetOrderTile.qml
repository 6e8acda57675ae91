import QtQuick
import GuestScreen
import GuestScreen.Services

// A loyalty tile of the order panel: its label at the top left and its number (the tile's children) at
// the bottom right; highlighted while it counts something.
Rectangle {
    id: tile

    property bool highlighted
    property alias label: labelText.text
    property alias labelStyle: labelText.textStyle
    default property alias number: numberHolder.data
    readonly property color textColor: highlighted ? HomeColors.tileHighlightedText : HomeColors.tileMutedText

    radius: 10
    color: highlighted ? HomeColors.tileHighlighted : HomeColors.tileMuted

    AppText {
        id: labelText
        x: Scaling.f(15)
        y: Scaling.h(10)
        width: tile.width - 2 * x
        color: tile.textColor
        elide: Text.ElideRight
        maximumLineCount: 2
        wrapMode: Text.Wrap
    }

    Item {
        id: numberHolder
        anchors.right: parent.right
        anchors.rightMargin: Scaling.f(15)
        anchors.bottom: parent.bottom
        width: childrenRect.width
        height: childrenRect.height
    }
}
