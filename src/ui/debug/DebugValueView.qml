import QtQuick
import GuestScreen

// One value of WidgetDebugData: "key: value" as selectable text, or a list title that expands into
// its children inside a faint border. Children are created only while the list is open.
Column {
    id: value

    property var node: ({})
    property var owner: null
    readonly property bool isList: node.kind === "list"
    readonly property bool expanded: isList && owner !== null && owner.isExpanded(node.id)
    readonly property bool searching: owner !== null && owner.search.length > 0

    spacing: 2

    TextEdit {
        visible: !value.isList
        width: value.width
        readOnly: true
        selectByMouse: true
        text: value.isList ? "" : value.node.text
        textFormat: value.searching ? TextEdit.RichText : TextEdit.PlainText
        color: Qt.rgba(1, 1, 1, 0.54)
        font.family: DebugStyle.fontFamily
        font.pixelSize: value.owner ? value.owner.valueSize : 16
        wrapMode: TextEdit.WrapAnywhere
    }

    Rectangle {
        visible: value.isList
        width: Math.min(title.implicitWidth + 8, value.width)
        height: visible ? title.implicitHeight + 4 : 0
        color: value.node.descendantMatches ? Qt.rgba(0.9, 0.22, 0.21, 0.3) : "transparent"

        Text {
            id: title
            objectName: "listTitle"
            x: 4
            y: 2
            width: parent.width - 8
            text: value.isList ? value.node.text : ""
            textFormat: value.searching ? Text.RichText : Text.PlainText
            color: Qt.rgba(1, 0.92, 0.23, 0.8)
            font.family: DebugStyle.fontFamily
            font.pixelSize: value.owner ? value.owner.valueSize : 16
            wrapMode: Text.WrapAnywhere
        }

        MouseArea {
            anchors.fill: parent
            onClicked: value.owner.toggle(value.node.id)
        }
    }

    Rectangle {
        visible: value.expanded
        width: value.width
        height: visible ? childList.implicitHeight + 6 : 0
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 2

        Column {
            id: childList
            x: 3
            y: 3
            width: parent.width - 6

            Repeater {
                model: value.expanded ? value.node.children : []
                Loader {
                    required property var modelData
                    width: childList.width
                    Component.onCompleted: setSource("DebugValueView.qml",
                                                     { "node": modelData, "owner": value.owner, "width": width })
                }
            }
        }
    }
}
