import QtQuick
import QtQuick.Shapes
import GuestScreen
import GuestScreen.Services

// The client's avatar in a circle of `size`: the photo at `imageUrl` covering the circle, or the design's
// placeholder while there is no photo or when it fails to load. The corners outside the circle are
// painted in `surroundColor`, the colour of what the avatar sits on.
Item {
    id: avatar

    property string imageUrl
    property real size: 50
    property color surroundColor: "transparent"

    readonly property var placeholder: ProfilePlaceholder.choose(Design.avatarPlaceholderFemale,
                                                                  Design.avatarPlaceholderMale,
                                                                  Design.avatarPlaceholderNeutral)
    readonly property color placeholderColor: Design.configSwitch(Design.basic.colorBasicD8D8D8,
                                                                  Design.classic.colorDark808080,
                                                                  Design.modern.colorBasicD0D0D0)
    readonly property color placeholderBackground: Design.configSwitch(Design.basic.colorBasicF8F8F8,
                                                                       Design.classic.colorSuperDark303030,
                                                                       Design.modern.colorBasic202020)
    readonly property bool photoShown: photo.status === Image.Ready
    readonly property int pixels: Math.ceil(size * (Window.window ? Window.window.devicePixelRatio : 1))

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.placeholderBackground
    }

    Image {
        objectName: "WidgetProfileImage_placeholder"
        anchors.fill: parent
        visible: !avatar.photoShown
        fillMode: Image.PreserveAspectFit
        sourceSize: Qt.size(avatar.pixels, avatar.pixels)
        source: avatar.placeholder.tinted
                ? "image://tinted/" + String(avatar.placeholderColor).substring(1) + "/" + avatar.placeholder.source
                : CachedImage.source(avatar.placeholder.source)
    }

    Image {
        id: photo
        objectName: "WidgetProfileImage_photo"
        anchors.fill: parent
        visible: avatar.photoShown
        source: CachedImage.contextSource(avatar.imageUrl)
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(avatar.pixels, avatar.pixels)
        asynchronous: true
    }

    // Everything outside the circle takes the surrounding colour (the software renderer has no masks).
    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            fillColor: avatar.surroundColor
            strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            // One pixel beyond the item, so the outer edge leaves no seam.
            startX: -1
            startY: -1
            PathLine { x: avatar.width + 1; y: -1 }
            PathLine { x: avatar.width + 1; y: avatar.height + 1 }
            PathLine { x: -1; y: avatar.height + 1 }
            PathLine { x: -1; y: -1 }
            PathMove { x: avatar.width; y: avatar.height / 2 }
            PathArc { x: 0; y: avatar.height / 2; radiusX: avatar.width / 2; radiusY: avatar.height / 2 }
            PathArc { x: avatar.width; y: avatar.height / 2; radiusX: avatar.width / 2; radiusY: avatar.height / 2 }
        }
    }
}
