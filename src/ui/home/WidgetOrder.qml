import QtQuick
import GuestScreen
import GuestScreen.Services

// The order panel: the title with the order number (and, while the service buttons show, the debug and
// settings icons), the lines of the order, the loyalty tiles and the summary. After every new context
// the list runs to its newest line.
Item {
    id: panel

    property var context
    property bool showServiceButtons: false

    signal settingsTapped()
    signal debugTapped()

    OrderPanelModel {
        id: orderModel
        context: panel.context
        priceFont: priceProbe.font
        minPriceWidth: Scaling.w(70)
        onContextChanged: Qt.callLater(list.scrollToEnd)
    }

    // Carries the font of the price boxes, which the price column is measured with.
    WidgetOrderPrice {
        id: priceProbe
        visible: false
    }

    Item {
        id: title
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Scaling.w(20)
        anchors.rightMargin: Scaling.w(20)
        height: Scaling.h(80)

        AppText {
            objectName: "WidgetOrder_title"
            anchors.left: parent.left
            anchors.right: icons.left
            anchors.verticalCenter: parent.verticalCenter
            textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
            color: HomeColors.text
            elide: Text.ElideRight
            text: Translations.upperTexts.orderTitle + (orderModel.number.length > 0 ? " " + orderModel.number : "")
        }

        Row {
            id: icons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Scaling.w(16)
            visible: panel.showServiceButtons

            WidgetAppIcon {
                objectName: "WidgetOrder_debug"
                source: "assets/icons/debug.32.svg"
                size: Scaling.w(32)
                color: HomeColors.text
                onTapped: panel.debugTapped()
            }
            WidgetAppIcon {
                objectName: "WidgetOrder_settings"
                source: "assets/icons/settings.32.svg"
                size: Scaling.w(32)
                color: HomeColors.text
                onTapped: panel.settingsTapped()
            }
        }
    }

    Column {
        id: content
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Scaling.h(20)
        anchors.bottomMargin: Scaling.h(20)
        anchors.leftMargin: Scaling.w(20)
        anchors.rightMargin: Scaling.w(15)
        spacing: 0

        ListView {
            id: list
            objectName: "WidgetOrder_list"
            width: content.width
            height: content.height - lowerPart.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            rightMargin: Scaling.w(5)
            model: orderModel.lines

            // A line that stays keeps its delegate; a changed one gets its new map in place.
            delegate: Column {
                id: row
                required property var line
                required property int index
                width: list.width - list.rightMargin

                WidgetAppDivider {
                    width: parent.width
                    visible: row.index > 0
                }
                WidgetOrderItem {
                    objectName: "WidgetOrderItem"
                    width: parent.width
                    line: row.line
                    isFirst: row.index === 0
                    isLast: row.index === list.count - 1
                    priceWidth: orderModel.priceColumnWidth
                }
            }

            // Shows the newest line with a short bounce from where the list was. Contexts that come while a
            // bounce runs leave it be: it settles on the true end, their lines included. Starting it over
            // for each of them moved the list back and forth, and every move built lines anew.
            function scrollToEnd() {
                if (toEnd.running)
                    return
                const from = contentY
                positionViewAtEnd()
                const to = contentY
                if (from === to)
                    return
                contentY = from
                toEnd.to = to
                toEnd.restart()
            }

            NumberAnimation {
                id: toEnd
                target: list
                property: "contentY"
                duration: 100
                easing.type: Easing.InBounce
                // The end was reckoned from estimated heights of lines not yet made; lines made on the way
                // can move it, so the list settles on the true end.
                onFinished: list.positionViewAtEnd()
            }
        }

        Column {
            id: lowerPart
            width: content.width

            Item {
                width: 1
                height: Scaling.h(20)
            }
            WidgetOrderPromoBlock {
                width: parent.width - Scaling.w(5)
                visible: orderModel.loyaltyEnabled
                height: visible ? Scaling.h(90) : 0
                promotionsApplied: orderModel.promotionsApplied
                bonusEarnEnabled: orderModel.bonusEarnEnabled
                hasClient: orderModel.hasClient
                pointsEarned: orderModel.pointsEarned
            }
            Item {
                width: 1
                height: Scaling.h(20)
            }
            WidgetOrderSummary {
                width: parent.width
                model: orderModel
            }
        }
    }

    // Lines scrolled past the top of the list fade out instead of leaving cut-off strokes at its edge.
    // Outside the list: a child of the list would scroll with its lines.
    Rectangle {
        objectName: "WidgetOrder_topFade"
        x: content.x
        y: content.y
        width: list.width
        height: Scaling.h(32)
        visible: !list.atYBeginning
        gradient: Gradient {
            GradientStop { position: 0.0; color: HomeColors.screenBackground }
            GradientStop { position: 0.35; color: HomeColors.screenBackground }
            GradientStop {
                position: 1.0
                color: Qt.rgba(HomeColors.screenBackground.r, HomeColors.screenBackground.g, HomeColors.screenBackground.b, 0)
            }
        }
    }
}
