import QtQuick
import GuestScreen
import GuestScreen.Services

// The card laid over the whole main layout while the guest pays: it asks the guest to pay and shows the
// progress indicator; once the order is closed it thanks the guest (by name for a known client), announces
// the points earned and shows the completion icon. It has no buttons: the next display context that no
// longer calls for it removes it.
Rectangle {
    id: dialog

    property var context

    readonly property real padding: Scaling.f(30)
    readonly property color contentColor: DialogStyle.contentColor
    readonly property color accentColor: Design.configSwitch(Design.basic.colorGeneralFF1E1E,
                                                             Design.classic.colorGeneralD1B155,
                                                             Design.modern.colorGeneralFF6060)
    readonly property var messageStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                                          Design.modern.styleMedium20)
    readonly property bool announcesPoints: model.pointsToAnnounce > 0

    // The same dimming as the progress view.
    color: Design.preloaderTone !== undefined ? Design.preloaderTone : DialogStyle.barrierColor

    PaymentCardModel {
        id: model
        context: dialog.context
    }

    // Taps do not reach the layout below.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        id: panel
        objectName: "DialogPayment_card"
        anchors.centerIn: parent
        radius: 20
        color: DialogStyle.panelColor
        clip: true
        width: Math.min(dialog.width - 2 * Scaling.w(20),
                        Math.max(Scaling.f(350),
                                 Math.max(title.implicitWidth, message.implicitWidth, pointsLine.implicitWidth)
                                 + 2 * dialog.padding))
        height: Math.min(dialog.height - 2 * Scaling.h(20), column.implicitHeight + 2 * dialog.padding)

        Column {
            id: column
            x: dialog.padding
            y: dialog.padding
            width: panel.width - 2 * dialog.padding

            AppText {
                id: title
                objectName: "DialogPayment_title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: model.paid ? Translations.upperTexts.dialogPaymentSuccessTitle
                                 : Translations.upperTexts.dialogPaymentTitle
                textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                             Design.modern.styleName42)
                weight: Design.isModern ? 800 : 0
                color: dialog.contentColor
                lineHeightMode: Text.ProportionalHeight
                lineHeight: Design.isBasic ? 1.0 : (textStyle && textStyle.lineHeight > 0 ? textStyle.lineHeight : 1.0)
            }

            Item {
                width: 1
                height: Scaling.h(dialog.announcesPoints ? 18 : 10)
            }

            // The message block is at least 70 h tall, its content centred.
            Item {
                width: parent.width
                height: Math.max(Scaling.h(70), messageColumn.implicitHeight)

                Column {
                    id: messageColumn
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width

                    AppText {
                        id: message
                        objectName: "DialogPayment_message"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: model.paid ? model.successMessage(Translations.texts.dialogPaymentSuccessMessageAnonym,
                                                                Translations.texts.dialogPaymentSuccessMessageClientName)
                                         : Translations.texts.dialogPaymentMessage
                        textStyle: dialog.messageStyle
                        weight: Design.isBasic ? 500 : 0
                        color: dialog.contentColor
                    }

                    Item {
                        id: pointsLine
                        objectName: "DialogPayment_points"
                        visible: dialog.announcesPoints
                        implicitWidth: pointsAmount.implicitWidth + pointsWord.implicitWidth
                        width: parent.width
                        height: visible ? pointsAmount.implicitHeight : 0

                        AppText {
                            id: pointsAmount
                            objectName: "DialogPayment_pointsAmount"
                            x: (pointsLine.width - pointsLine.implicitWidth) / 2
                            text: "+" + model.pointsToAnnounce
                            // The message style at 24/20 of its (already scaled) size.
                            font: Qt.font({ "family": dialog.messageStyle.family,
                                            "pixelSize": dialog.messageStyle.pixelSize / 20 * 24,
                                            "weight": dialog.messageStyle.weight })
                            lineHeight: 1.1
                            color: dialog.accentColor
                        }
                        AppText {
                            id: pointsWord
                            objectName: "DialogPayment_pointsWord"
                            anchors.left: pointsAmount.right
                            anchors.baseline: pointsAmount.baseline
                            text: " " + Translations.pluralBonus(String(model.pointsToAnnounce)).toLowerCase()
                            textStyle: dialog.messageStyle
                            weight: Design.isBasic ? 500 : 0
                            color: dialog.contentColor
                        }
                    }
                }
            }

            Item {
                width: 1
                height: Scaling.h(dialog.announcesPoints ? 26 : 40)
            }

            Item {
                width: parent.width
                height: Scaling.f(50)

                WidgetAppIcon {
                    objectName: "DialogPayment_done"
                    visible: model.paid
                    anchors.centerIn: parent
                    source: "assets/icons/promo_done.svg"
                    size: Scaling.f(50)
                    color: dialog.accentColor
                }
                WidgetAppProgressIndicator {
                    objectName: "DialogPayment_progress"
                    visible: !model.paid
                    anchors.centerIn: parent
                }
            }

            Item {
                width: 1
                height: Scaling.h(40)
            }
        }
    }
}
