import QtQuick
import GuestScreen
import GuestScreen.Services

// The anonymous guest's card: a greeting, what the guest would earn (every number highlighted) and the QR
// code that joins the loyalty programme. Nothing (0 × 0) without a context or when both texts are empty.
// Fills the width it is given; its height is the card's (208 h).
Item {
    id: card

    property var context

    readonly property string greetingText: Design.toUpperCaseIfDefault(model.greetingText)
    readonly property string loyaltyText: Design.toUpperCaseIfDefault(model.loyaltyText)
    readonly property string qrData: model.qrData
    readonly property bool shown: model.hasContext && (greetingText.length > 0 || loyaltyText.length > 0)

    readonly property color cardColor: Design.configSwitch(Design.basic.colorPlainFFFFFF,
                                                           Design.classic.colorPlain000000,
                                                           Design.modern.colorPlain000000)
    // Classic and modern cards take their plain colour, which the text cannot share: their text takes the
    // light (on a dark card) or dark (on a light card) colour of the preset's theme.
    readonly property color textColor: Design.configSwitch(Design.basic.colorPlain000000,
                                                           Design.classic.colorBasicD8D8D8,
                                                           Design.modern.colorBasicF0F0F0)
    readonly property color highlightColor: Design.configSwitch(Design.basic.colorGeneralFF1E1E,
                                                                Design.classic.colorGeneralD1B155,
                                                                Design.modern.colorGeneralFF6060)

    implicitHeight: shown ? Scaling.h(208) : 0
    visible: shown

    AnonymousCardModel {
        id: model
        context: card.context
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: card.cardColor
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: Scaling.w(20)
        anchors.rightMargin: Scaling.w(20)
        anchors.topMargin: Scaling.h(20)
        anchors.bottomMargin: Scaling.h(20)

        Item {
            id: texts

            readonly property real gap: loyaltyLine.visible ? Scaling.h(20) : 0
            // The full-size heights come from copies that are never shown: the texts shown take their
            // heights from these, so measuring the texts themselves would feed each one's height back
            // into itself.
            readonly property real room: height - gap
            readonly property real greetingFull: greetingLine.visible ? greetingFullSize.implicitHeight : 0
            readonly property real loyaltyFull: loyaltyLine.visible ? loyaltyFullSize.implicitHeight : 0
            // When the card is too short, the loyalty text gives way first, down to half its height; the
            // greeting, the guest's first words, shrinks only after that (and not below a readable size).
            readonly property real greetingHeight: Math.min(greetingFull, Math.max(room - loyaltyFull / 2, greetingFull / 2))
            readonly property real loyaltyHeight: Math.max(0, Math.min(loyaltyFull, room - greetingHeight))

            anchors.left: parent.left
            anchors.right: qr.visible ? qr.left : parent.right
            anchors.rightMargin: qr.visible ? Scaling.w(20) : 0
            anchors.top: parent.top
            anchors.bottom: parent.bottom

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: texts.gap

                FittedText {
                    id: greetingLine
                    objectName: "WidgetAnonym_greeting"
                    visible: card.greetingText.length > 0
                    width: parent.width
                    height: texts.greetingHeight
                    minimumPixelSize: textStyle ? Math.max(12, Math.round(textStyle.pixelSize * 0.75)) : 12
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: card.greetingText
                    textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                                 Design.modern.styleMedium20)
                    color: card.textColor
                }

                FittedText {
                    id: loyaltyLine
                    objectName: "WidgetAnonym_loyalty"
                    visible: card.loyaltyText.length > 0
                    width: parent.width
                    height: texts.loyaltyHeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.StyledText
                    text: LoyaltyText.styledText(card.loyaltyText, card.textColor, card.highlightColor)
                    textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                                 Design.modern.styleName42)
                    color: card.textColor
                }
            }

            // The texts in the same width at their styles' full size.
            FittedText {
                id: greetingFullSize
                visible: false
                width: greetingLine.width
                text: greetingLine.text
                textStyle: greetingLine.textStyle
            }
            FittedText {
                id: loyaltyFullSize
                visible: false
                width: loyaltyLine.width
                textFormat: loyaltyLine.textFormat
                text: loyaltyLine.text
                textStyle: loyaltyLine.textStyle
            }
        }

        Item {
            id: qr
            visible: card.qrData.length > 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Scaling.f(168)
            height: width

            // A white plate keeps the code's quiet zone light on any card colour, so it always scans.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -Scaling.f(8)
                radius: Scaling.f(8)
                color: "#ffffff"
            }

            WidgetBarcode {
                objectName: "WidgetAnonym_qr"
                anchors.fill: parent
                size: qr.width
                text: card.qrData
                type: "qr"
            }
        }
    }
}
