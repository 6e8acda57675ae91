import QtQuick
import GuestScreen
import GuestScreen.Services

// The picture of a promotion without an image of its own (or whose image failed): the design's
// "promotion_banner_placeholder", else the preset's promotion picture; fitted to the width and set on
// the bottom.
Item {
    DesignPicture {
        id: placeholder
        address: Design.promotionBannerPlaceholder
    }

    Image {
        objectName: "WidgetPromoStub_image"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignBottom
        sourceSize.width: placeholder.isVector ? width : 0
        asynchronous: true
        source: placeholder.source.length > 0
                ? placeholder.source
                : "qrc:/" + Design.configSwitch("assets/basic/image_promo.png", "assets/classic/image_promo.png",
                                                "assets/modern/image_promo.png")
    }
}
