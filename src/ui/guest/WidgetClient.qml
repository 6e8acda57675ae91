import QtQuick
import GuestScreen
import GuestScreen.Services

// The known guest's card: avatar, greeting and name, the points balance when earning points is enabled,
// and under a divider the loyalty system's greeting message (or the recommendations heading). Nothing
// (0 × 0) when the order has no client. Fills the width it is given; its height is the card's (208 h with
// a text part, 100 h without).
Item {
    id: card

    property var context

    readonly property bool shown: model.hasClient
    readonly property string clientName: Design.toUpperCaseIfDefault(model.name)
    readonly property string clientImageUrl: model.imageUrl
    readonly property string cardText: Design.toUpperCaseIfDefault(
        model.usesRecommendationsHeading ? Translations.texts.recommendationsTitle : model.greetingMessage)

    readonly property color cardColor: Design.configSwitch(Design.basic.colorPlainFFFFFF,
                                                           Design.classic.colorPlain000000,
                                                           Design.modern.colorPlain000000)
    readonly property color textColor: Design.configSwitch(Design.basic.colorPlain000000,
                                                           Design.classic.colorBasicD8D8D8,
                                                           Design.modern.colorBasicF0F0F0)
    readonly property color mutedColor: Design.configSwitch(Design.basic.colorDark606060,
                                                            Design.classic.colorDark808080,
                                                            Design.modern.colorBasicD0D0D0)
    readonly property color accentColor: Design.configSwitch(Design.basic.colorGeneralFF1E1E,
                                                             Design.classic.colorGeneralD1B155,
                                                             Design.modern.colorGeneralFF6060)
    readonly property var labelStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14,
                                                        Design.modern.styleSmall14)
    readonly property var valueStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                                        Design.modern.styleMedium20)

    implicitHeight: shown ? Scaling.h(model.tall ? 208 : 100) : 0
    visible: shown

    ClientCardModel {
        id: model
        context: card.context
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: card.cardColor
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: Scaling.w(20)
        anchors.rightMargin: Scaling.w(20)
        anchors.topMargin: Scaling.h(20)
        anchors.bottomMargin: Scaling.h(20)

        // The client row: avatar, greeting and name, then the points column.
        Item {
            id: clientRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: card.cardText.length > 0 ? rowContent.height + Scaling.h(20) : parent.height

            Item {
                id: rowContent
                anchors.left: parent.left
                anchors.right: parent.right
                // Centred in a card without text part, else at the top. Not a conditional anchor: an
                // anchor let go keeps the place it gave, so a text arriving later would find the row
                // still centred in the card's former height.
                y: card.cardText.length > 0 ? 0 : Math.round((parent.height - height) / 2)
                height: Math.max(profile.height, nameColumn.implicitHeight,
                                 points.visible ? pointsColumn.implicitHeight : 0)

                WidgetProfileImage {
                    id: profile
                    objectName: "WidgetClient_avatar"
                    x: Scaling.w(5)
                    anchors.verticalCenter: parent.verticalCenter
                    size: Scaling.f(50)
                    imageUrl: card.clientImageUrl
                    surroundColor: card.cardColor
                }

                Column {
                    id: nameColumn
                    anchors.left: profile.right
                    anchors.leftMargin: Scaling.w(20)
                    anchors.right: points.visible ? points.left : parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    topPadding: Scaling.h(3)
                    spacing: Scaling.h(6)

                    AppText {
                        width: parent.width
                        text: Translations.texts.profileGreeting
                        textStyle: card.labelStyle
                        color: card.mutedColor
                        elide: Text.ElideRight
                    }
                    AppText {
                        objectName: "WidgetClient_name"
                        width: parent.width
                        text: card.clientName
                        textStyle: card.valueStyle
                        color: card.textColor
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }

                Row {
                    id: points
                    visible: model.bonusEarnEnabled
                    anchors.right: parent.right
                    height: parent.height
                    spacing: Scaling.w(30)
                    leftPadding: Scaling.w(30)

                    WidgetAppDivider {
                        vertical: true
                        height: parent.height
                    }

                    Column {
                        id: pointsColumn
                        // At least 100 w; wider for a long label or balance, up to a third of the card.
                        width: Math.min(Math.max(Scaling.w(100), pointsLabel.implicitWidth, pointsValue.implicitWidth),
                                        content.width / 3)
                        anchors.verticalCenter: parent.verticalCenter
                        topPadding: Scaling.h(3)
                        spacing: Scaling.h(6)

                        AppText {
                            id: pointsLabel
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: Translations.texts.pluralBonusZero
                            textStyle: card.labelStyle
                            color: card.mutedColor
                            elide: Text.ElideRight
                        }
                        AppText {
                            id: pointsValue
                            objectName: "WidgetClient_points"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: model.pointsText
                            textStyle: card.valueStyle
                            color: card.accentColor
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        // The text part: a divider, then the greeting message (or the heading) centred below it.
        Item {
            visible: card.cardText.length > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: clientRow.bottom
            anchors.bottom: parent.bottom

            WidgetAppDivider {
                id: textDivider
                width: parent.width
            }

            FittedText {
                objectName: "WidgetClient_text"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: textDivider.bottom
                anchors.topMargin: Scaling.h(20)
                anchors.bottom: parent.bottom
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: card.cardText
                textStyle: card.valueStyle
                color: card.textColor
            }
        }
    }
}
