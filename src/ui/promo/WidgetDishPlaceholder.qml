import QtQuick
import GuestScreen
import GuestScreen.Services

// Stands in for a missing or broken dish photo: the design's "dish_placeholder" covering the area, else
// the built-in dish drawing at the area's width.
Item {
    id: placeholder

    DesignPicture {
        id: designed
        address: Design.dishPlaceholder
    }

    Image {
        objectName: "WidgetDishPlaceholder_image"
        anchors.fill: parent
        fillMode: designed.source.length > 0 ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        sourceSize.width: designed.source.length === 0 || designed.isVector ? placeholder.width : 0
        asynchronous: true
        source: designed.source.length > 0 ? designed.source : "qrc:/assets/images/dish_stub.svg"
    }
}
