import QtQuick
import GuestScreen
import GuestScreen.Services

// The modifiers of a line or a product: a titled divider, then one row per modifier. A modifier with
// a quantity shows it and its price box; one with a price of its own stands out in colour.
Column {
    id: block

    property var modifiers: []
    property real priceWidth

    leftPadding: Scaling.w(20)
    topPadding: Scaling.h(10)
    spacing: 0

    Item {
        width: block.width - block.leftPadding
        height: title.implicitHeight

        AppText {
            id: title
            textStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12, Design.modern.styleSmall12)
            color: HomeColors.muted
            text: Translations.upperTexts.orderModifiersTitle
        }

        WidgetAppDivider {
            anchors.left: title.right
            anchors.leftMargin: Scaling.w(30)
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: title.height * 0.25
        }
    }

    Item {
        width: 1
        height: Scaling.h(15)
    }

    Column {
        width: block.width - block.leftPadding
        spacing: Scaling.h(12)

        Repeater {
            model: block.modifiers

            Item {
                id: modifier
                objectName: "WidgetOrderModifier"
                required property var modelData
                readonly property color color: modelData.isPositive ? HomeColors.modifierPositive : HomeColors.muted
                readonly property string priceText: modelData.hasPrice ? modelData.price : ""

                width: parent.width
                implicitHeight: Math.max(name.implicitHeight, modelData.hasPrice ? price.implicitHeight : 0)

                AppText {
                    id: name
                    objectName: "WidgetOrderModifier_name"
                    anchors.left: parent.left
                    anchors.right: modifier.modelData.hasPrice ? quantity.left : parent.right
                    anchors.rightMargin: modifier.modelData.hasPrice ? Scaling.w(10) : 0
                    textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
                    color: modifier.color
                    wrapMode: Text.Wrap
                    text: Design.toUpperCaseIfDefault(modifier.modelData.name)
                }

                AppText {
                    id: quantity
                    anchors.right: price.left
                    anchors.baseline: name.baseline
                    anchors.rightMargin: Scaling.w(10)
                    visible: modifier.modelData.hasPrice
                    textStyle: name.textStyle
                    color: modifier.color
                    text: modifier.modelData.hasPrice ? modifier.modelData.quantity : ""
                }

                // In the column of the product prices, in the modifier's own size, on its name's baseline.
                WidgetOrderPrice {
                    id: price
                    objectName: "WidgetOrderModifier_price"
                    anchors.right: parent.right
                    anchors.baseline: name.baseline
                    textStyle: name.textStyle
                    visible: modifier.modelData.hasPrice
                    columnWidth: visible ? block.priceWidth : 0
                    color: modifier.color
                    text: modifier.priceText
                }
            }
        }
    }
}
