import QtQuick
import GuestScreen
import GuestScreen.Services

// One recommended dish of the promotions bar: its photo on top, its name and its price with weight
// below, on a card whose colour continues the photo's background. The card keeps its proportions
// (427 : 548 alone on a page, 176 : 225 otherwise) inside the room it is given, and scales its content
// by k = width / 176. Names of one bar share one font size through `sizeGroup`.
Item {
    id: cell

    property var recommendation: ({})
    property bool single: false
    property AutoSizeGroup sizeGroup
    // The colour around the card, which rounds the photo's corners with the card's.
    property color backdropColor: "transparent"

    readonly property real ratio: single ? 427 / 548 : 176 / 225
    readonly property alias cardWidth: card.width
    readonly property alias nameFontSize: nameFit.fontSize

    RecommendationCardModel {
        id: dish
        recommendation: cell.recommendation || ({})
    }

    Rectangle {
        id: card
        objectName: "WidgetRecommendation_card"

        readonly property real k: width / 176
        readonly property real inner: cell.single ? 40 : 16 * k

        anchors.centerIn: parent
        width: Math.min(cell.width, cell.height * cell.ratio)
        height: width / cell.ratio
        radius: Design.roundedCard !== undefined ? Design.roundedCard : 15
        color: dish.cardColor
        clip: true

        Item {
            id: photo
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: card.width
            height: 135 * card.k
            clip: true

            // The rectangle shape covers the whole area (cropped); the square shape spans the card's
            // width, centred, its height following the photo. Decoded at the size drawn.
            Image {
                id: image
                objectName: "WidgetRecommendation_image"
                readonly property real dpr: Window.window ? Window.window.devicePixelRatio : 1
                anchors.centerIn: parent
                width: parent.width
                height: Design.isProductImageRectangle || implicitWidth <= 0 ? parent.height
                                                                            : width * implicitHeight / implicitWidth
                visible: status === Image.Ready && !dish.imageMissing
                fillMode: Design.isProductImageRectangle ? Image.PreserveAspectCrop : Image.Stretch
                sourceSize: Design.isProductImageRectangle ? Qt.size(Math.ceil(parent.width * dpr), Math.ceil(parent.height * dpr))
                                                           : Qt.size(Math.ceil(parent.width * dpr), 0)
                asynchronous: true
                source: dish.imageMissing || parent.width <= 0 ? "" : dish.imageSource
                onStatusChanged: if (status === Image.Error) dish.markImageMissing()
            }

            WidgetShimmerPlaceholder {
                anchors.fill: parent
                visible: image.status === Image.Loading
            }

            WidgetDishPlaceholder {
                objectName: "WidgetRecommendation_placeholder"
                anchors.fill: parent
                visible: dish.imageMissing
            }
        }

        AutoSizeText {
            id: nameFit
            text: dish.nameText
            textStyle: dish.nameStyle
            maxFontSize: Math.min(12 * card.k, 40)
            minFontSize: 10
            availableWidth: name.width
            group: cell.sizeGroup
        }

        Text {
            id: name
            objectName: "WidgetRecommendation_name"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: card.inner
            anchors.rightMargin: card.inner
            anchors.top: photo.bottom
            anchors.topMargin: card.inner
            anchors.bottom: priceRow.top
            anchors.bottomMargin: 10
            font: nameFit.font
            lineHeightMode: Text.FixedHeight
            lineHeight: nameFit.fontSize * 7 / 6
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                       Design.isDark ? Design.modern.colorBasic202020 : Design.modern.colorBasicF0F0F0)
            text: dish.nameText
        }

        Item {
            id: priceRow
            objectName: "WidgetRecommendation_price"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: card.inner
            anchors.rightMargin: card.inner
            anchors.bottom: parent.bottom
            anchors.bottomMargin: card.inner + (cell.single ? 14 : 0)
            height: price.implicitHeight


            Text {
                id: weight
                objectName: "WidgetRecommendation_weight"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, priceRow.width / 2)
                visible: text.length > 0
                elide: Text.ElideRight
                font.family: nameFit.font.family
                font.pixelSize: 12 * card.k
                font.weight: nameFit.font.weight
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * 7 / 6
                color: dish.mutedColor
                text: dish.weightText
            }

            Text {
                id: price
                anchors.left: weight.visible ? weight.right : parent.left
                anchors.leftMargin: weight.visible ? 5 : 0
                anchors.right: parent.right
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideLeft
                textFormat: Text.StyledText
                font.family: nameFit.font.family
                font.pixelSize: 12 * card.k
                font.weight: Font.Bold
                color: dish.priceColor
                text: dish.priceMarkup
            }
        }

        RoundedCorners {
            anchors.fill: parent
            radius: card.radius
            color: cell.backdropColor
        }
    }
}
