import QtQuick
import GuestScreen
import GuestScreen.Services

// One row of the order summary: the label on the left, the value (the row's children) on the right.
Item {
    property alias label: labelText.text
    property alias textStyle: labelText.textStyle
    default property alias value: valueHolder.data

    height: Scaling.h(20)

    AppText {
        id: labelText
        anchors.verticalCenter: parent.verticalCenter
        color: HomeColors.text
    }
    Item {
        id: valueHolder
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
