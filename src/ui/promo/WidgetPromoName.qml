import QtQuick
import GuestScreen

// The marked-up name of a promotion, fitted into the box it is given: the coloured boxes behind its
// colour stretches first, then its text, line by line, as PromoNameModel laid them out.
Item {
    id: name

    property var promotion
    property int maxLines: 3
    // The room the name is fitted into (its own height unless told), and where in its height it sits.
    property real fitHeight: height
    property int verticalPlacement: Qt.AlignTop

    readonly property alias fontSize: layout.fontSize
    readonly property alias contentHeight: layout.contentHeight

    PromoNameModel {
        id: layout
        promotion: name.promotion || ({})
        maxLines: name.maxLines
        availableWidth: name.width
        availableHeight: name.fitHeight
    }

    Item {
        width: name.width
        height: layout.contentHeight
        y: name.verticalPlacement === Qt.AlignBottom ? name.height - height
           : (name.verticalPlacement === Qt.AlignVCenter ? (name.height - height) / 2 : 0)

        Repeater {
            model: layout.highlights

            Rectangle {
                objectName: "WidgetPromoName_highlight"
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                radius: layout.highlightRadius
                color: modelData.color
            }
        }

        Repeater {
            model: layout.lines

            Item {
                id: line
                required property var modelData
                y: modelData.y
                width: name.width
                height: modelData.height

                Repeater {
                    model: line.modelData.runs

                    Text {
                        objectName: "WidgetPromoName_run"
                        x: modelData.x
                        height: line.height
                        verticalAlignment: Text.AlignVCenter
                        font: layout.font
                        color: modelData.color
                        text: modelData.text
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
