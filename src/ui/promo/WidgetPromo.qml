import QtQuick
import GuestScreen
import GuestScreen.Services

// One promotion page of the promotions bar: the promotion's image (or its stub) with the tags and the
// marked-up name laid over it in the look of the active preset. An image that fails is reported to the
// bar, which records it as broken so that the promotion leaves the bar.
Item {
    id: card

    property var promotion: ({})
    // The only promotion of the bar: no room needs to be kept for the page indicator.
    property bool single: false
    property PromoBarModel barModel

    readonly property string imageUrl: promotion && promotion.imageUrl ? promotion.imageUrl : ""
    readonly property var tags: promotion && promotion.tags ? promotion.tags : []

    Accessible.role: Accessible.StaticText
    Accessible.name: promotion && promotion.name ? promotion.name : ""

    // The picture area: the whole card, inset by 10 in the modern preset.
    Item {
        id: picture
        anchors.fill: parent
        anchors.margins: Design.isModern ? 10 : 0
        clip: true

        WidgetPromoStub {
            anchors.fill: parent
            visible: image.status === Image.Null || image.status === Image.Error
        }

        Image {
            id: image
            objectName: "WidgetPromo_image"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : parent.height
            visible: status === Image.Ready
            asynchronous: true
            cache: true
            // Decoded at the width drawn: a banner of 3000 × 3000 would take 36 MB decoded whole.
            sourceSize.width: Math.ceil(width * (Window.window ? Window.window.devicePixelRatio : 1))
            source: width > 0 ? CachedImage.contextSource(card.imageUrl) : ""
            onStatusChanged: {
                if (status === Image.Error && card.barModel)
                    card.barModel.reportBrokenImage(card.imageUrl, "the image could not be loaded")
            }
        }

        WidgetShimmerPlaceholder {
            anchors.fill: parent
            visible: image.status === Image.Loading
        }

        WidgetPromoImageToneClassic {
            anchors.fill: parent
            visible: Design.isClassic
        }

        // Modern: the top of the card darkens towards its upper edge, under the name.
        Rectangle {
            visible: Design.isModern
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: card.height * 0.5727272727272728
            gradient: Gradient {
                GradientStop { position: 0; color: "#ff000000" }
                GradientStop { position: 1; color: "#00000000" }
            }
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: Design.configSwitch(basicLayout, classicLayout, modernLayout)
    }

    Component {
        id: basicLayout

        Item {
            Column {
                id: basicTop
                x: Scaling.w(20)
                y: Scaling.h(20)
                width: parent.width - 2 * Scaling.w(20)
                spacing: Scaling.h(10)

                Flow {
                    width: parent.width
                    spacing: Scaling.w(5)
                    visible: card.tags.length > 0

                    Repeater {
                        model: card.tags
                        WidgetPromoTag { text: modelData; first: index === 0 }
                    }
                }
            }

            WidgetPromoName {
                x: basicTop.x
                y: basicTop.y + basicTop.height + (card.tags.length > 0 ? Scaling.h(10) : 0)
                width: basicTop.width
                height: parent.height - y - 20 - (card.single ? 0 : 40)
                promotion: card.promotion
                maxLines: 3
            }
        }
    }

    Component {
        id: classicLayout

        Item {
            id: frame

            readonly property real inset: 20
            readonly property real lineWidth: 1.5
            readonly property color lineColor: Design.classic.colorSecondary625225
            readonly property real cornerLength: Scaling.w(100)

            // The frame: along the top and both sides, and the two bottom corners.
            Rectangle { x: frame.inset; y: frame.inset; width: frame.width - 2 * frame.inset; height: frame.lineWidth; color: frame.lineColor }
            Rectangle { x: frame.inset; y: frame.inset; width: frame.lineWidth; height: frame.height - 2 * frame.inset; color: frame.lineColor }
            Rectangle { x: frame.width - frame.inset - frame.lineWidth; y: frame.inset; width: frame.lineWidth; height: frame.height - 2 * frame.inset; color: frame.lineColor }
            Rectangle { x: frame.inset; y: frame.height - frame.inset - frame.lineWidth; width: frame.cornerLength; height: frame.lineWidth; color: frame.lineColor }
            Rectangle { x: frame.width - frame.inset - frame.cornerLength; y: frame.height - frame.inset - frame.lineWidth; width: frame.cornerLength; height: frame.lineWidth; color: frame.lineColor }

            Row {
                id: classicTags
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.rightMargin: frame.inset + 10
                anchors.topMargin: frame.inset + 10
                spacing: 5
                layoutDirection: Qt.RightToLeft

                Repeater {
                    model: card.tags
                    WidgetPromoTag { text: modelData; first: index === 0 }
                }
            }

            WidgetPromoName {
                x: 25 + frame.inset
                width: parent.width - 2 * x
                y: classicTags.y + classicTags.height + 10
                height: parent.height - y - frame.inset - (card.single ? 20 : 40)
                verticalPlacement: Qt.AlignBottom
                promotion: card.promotion
                maxLines: 3
            }
        }
    }

    Component {
        id: modernLayout

        Item {
            id: modern

            readonly property color cornerColor: Design.modern.colorBasicD0D0D0
            readonly property real cornerLength: 24

            // Decorative corner lines, at the picture's edges.
            Repeater {
                model: 4

                Item {
                    x: index % 2 === 0 ? 10 : modern.width - 10 - modern.cornerLength
                    y: index < 2 ? 10 : modern.height - 10 - modern.cornerLength
                    width: modern.cornerLength
                    height: modern.cornerLength

                    Rectangle { y: index < 2 ? 0 : parent.height - 2; width: parent.width; height: 2; color: modern.cornerColor }
                    Rectangle { x: index % 2 === 0 ? 0 : parent.width - 2; width: 2; height: parent.height; color: modern.cornerColor }
                }
            }

            Column {
                x: 35
                y: 30
                width: parent.width - 70
                spacing: 10

                WidgetPromoName {
                    width: parent.width
                    height: Math.min(contentHeight, modern.height * 0.4)
                    promotion: card.promotion
                    maxLines: 2
                    fitHeight: modern.height * 0.4
                }

                Column {
                    width: parent.width
                    spacing: 6

                    Repeater {
                        model: card.tags
                        WidgetPromoTag {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(implicitWidth, parent.width)
                            text: modelData
                            first: index === 0
                        }
                    }
                }
            }
        }
    }
}
