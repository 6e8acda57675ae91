import QtQuick
import GuestScreen
import GuestScreen.Services

// The row of one product: its name over the free width and, unless only the name is shown, the
// quantity and the price box.
Item {
    id: product

    property var row // {name, quantity, price, hasPrice} of OrderPanelModel
    property real priceWidth
    property color color: HomeColors.text

    implicitHeight: Math.max(name.implicitHeight, price.visible ? price.implicitHeight : 0)

    AppText {
        id: name
        objectName: "WidgetOrderProduct_name"
        anchors.left: parent.left
        anchors.right: product.row.hasPrice ? quantity.left : parent.right
        anchors.rightMargin: product.row.hasPrice ? Scaling.w(10) : 0
        textStyle: price.textStyle
        color: product.color
        wrapMode: Text.Wrap
        text: Design.toUpperCaseIfDefault(product.row.name)
    }

    AppText {
        id: quantity
        objectName: "WidgetOrderProduct_quantity"
        anchors.right: price.left
        anchors.rightMargin: product.row.hasPrice ? Scaling.w(10) : 0
        visible: product.row.hasPrice
        width: text.length > 0 ? implicitWidth : 0
        textStyle: price.textStyle
        color: HomeColors.muted
        text: product.row.quantity
    }

    WidgetOrderPrice {
        id: price
        objectName: "WidgetOrderProduct_price"
        anchors.right: parent.right
        visible: product.row.hasPrice
        columnWidth: visible ? product.priceWidth : 0
        color: product.color
        text: product.row.hasPrice ? product.row.price : ""
    }
}
