import QtQuick
import GuestScreen

// A debug payload as a tree (DebugTools.view): item headers, plain values, and lists that expand on a
// tap of their title. With a search, occurrences are marked red, and headers and list titles whose
// content matches are marked without expanding anything.
Column {
    id: widget

    property var view: ({})
    property string search: ""
    property int titleSize: 20
    property int valueSize: 16
    property var expandedIds: []

    function isExpanded(id) { return expandedIds.indexOf(id) >= 0 }
    function toggle(id) {
        const ids = expandedIds.slice()
        const at = ids.indexOf(id)
        if (at >= 0)
            ids.splice(at, 1)
        else
            ids.push(id)
        expandedIds = ids
    }

    spacing: 20

    Repeater {
        model: widget.view.items || []

        Column {
            id: item

            required property var modelData

            width: widget.width
            spacing: 4

            Rectangle {
                visible: item.modelData.key.length > 0
                width: header.implicitWidth + 8
                height: header.implicitHeight + 4
                color: widget.search.length > 0 && item.modelData.valuesMatch ? Qt.rgba(0.9, 0.22, 0.21, 0.3)
                                                                              : "transparent"

                Text {
                    id: header
                    x: 4
                    y: 2
                    width: Math.min(implicitWidth, widget.width - 8)
                    text: item.modelData.header
                    textFormat: widget.search.length > 0 ? Text.RichText : Text.PlainText
                    color: item.modelData.headerState === "values" ? Qt.rgba(0.9, 0.22, 0.21, 0.8) : "#ffffff"
                    font.family: DebugStyle.fontFamily
                    font.pixelSize: widget.titleSize
                    wrapMode: Text.WrapAnywhere
                }
            }

            Repeater {
                model: item.modelData.values
                DebugValueView {
                    required property var modelData
                    width: item.width
                    node: modelData
                    owner: widget
                }
            }
        }
    }
}
