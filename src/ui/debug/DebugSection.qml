import QtQuick
import GuestScreen

// A titled section of the debug menu: white title, divider, the content on a faint white layer with
// 20 px side margins, divider.
Column {
    id: section

    property string title
    default property alias content: body.data

    spacing: 8

    Text {
        textFormat: Text.PlainText
        leftPadding: 20
        text: section.title
        color: DebugStyle.text
        font.family: DebugStyle.fontFamily
        font.pixelSize: 18
    }

    Rectangle { width: section.width; height: 1; color: DebugStyle.divider }

    Rectangle {
        width: section.width
        height: body.implicitHeight + 24
        color: DebugStyle.sectionLayer

        Column {
            id: body
            x: 20
            y: 12
            width: parent.width - 40
            spacing: 12
        }
    }

    Rectangle { width: section.width; height: 1; color: DebugStyle.divider }
}
