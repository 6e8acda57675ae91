import QtQuick
import GuestScreen
import GuestScreen.Services

// One order line: the product row and the line's modifiers; a line with a second product shows the
// primary's name on top and, indented below it, both products in full with their own modifiers.
Column {
    id: orderItem

    property var line // a line of OrderPanelModel
    property bool isFirst
    property bool isLast
    property real priceWidth

    readonly property bool hasHeaderModifiers: line.headerModifiers.length > 0

    Item {
        width: 1
        height: orderItem.isFirst ? 0 : Scaling.h(12)
    }

    WidgetOrderProduct {
        width: orderItem.width
        row: orderItem.line.header
        priceWidth: orderItem.priceWidth
    }

    Loader {
        width: orderItem.width
        active: orderItem.hasHeaderModifiers
        visible: active
        sourceComponent: WidgetOrderModifiers {
            modifiers: orderItem.line.headerModifiers
            priceWidth: orderItem.priceWidth
        }
    }

    Loader {
        x: Scaling.w(20)
        width: orderItem.width - x
        active: orderItem.line.hasSecondary
        visible: active
        sourceComponent: Column {
            Repeater {
                model: [orderItem.line.primary, orderItem.line.secondary]

                Column {
                    id: part
                    required property var modelData
                    width: parent.width

                    Item {
                        width: 1
                        height: Scaling.h(20)
                    }
                    WidgetAppDivider {
                        width: part.width
                    }
                    Item {
                        width: 1
                        height: Scaling.h(20) + (orderItem.isFirst ? 0 : Scaling.h(12))
                    }
                    WidgetOrderProduct {
                        width: part.width
                        row: part.modelData
                        priceWidth: orderItem.priceWidth
                    }
                    Loader {
                        width: part.width
                        active: part.modelData.modifiers.length > 0
                        visible: active
                        sourceComponent: WidgetOrderModifiers {
                            modifiers: part.modelData.modifiers
                            priceWidth: orderItem.priceWidth
                        }
                    }
                }
            }
        }
    }

    Item {
        width: 1
        height: orderItem.isLast ? 0 : (orderItem.hasHeaderModifiers ? Scaling.h(17) : Scaling.h(12))
    }
}
