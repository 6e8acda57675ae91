import QtQuick
import GuestScreen
import GuestScreen.Services

// The review page of the guest cards (guest-screen --guest-cards): the guest panel in the home screen's
// left column, the payment card over both columns, or the idle carousel full screen, for the example
// context of the state the gallery shows. The right column stands in for the order panel.
Rectangle {
    id: page

    property int routeId
    // The GuestCardsGallery: its state ("idle", "anonymous", "known", "payment", "paid") and context.
    property QtObject gallery: null

    readonly property var context: gallery ? gallery.context : undefined
    readonly property string state: gallery ? gallery.state : ""
    readonly property var order: context && context.order ? context.order : null
    readonly property real leftFlex: Scaling.isWideScreen ? 540 : 384
    readonly property real rightFlex: Scaling.isWideScreen ? 484 : 384

    color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
                               Design.modern.colorGeneralFF6060)

    Row {
        anchors.fill: parent
        visible: page.state !== "idle"

        Rectangle {
            width: page.width * page.leftFlex / (page.leftFlex + page.rightFlex)
            height: parent.height
            color: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8,
                                       Design.modern.colorBasicF0F0F0)

            Item {
                x: Scaling.w(20)
                y: Scaling.h(20)
                width: parent.width - 2 * Scaling.w(20)
                height: childrenRect.height

                WidgetAnonym {
                    width: parent.width
                    height: implicitHeight
                    visible: shown && !(page.order && page.order.client)
                    context: page.context
                }
                WidgetClient {
                    width: parent.width
                    height: implicitHeight
                    context: page.context
                    client: page.order && page.order.client ? page.order.client : null
                }
            }
        }

        Item {
            width: page.width * page.rightFlex / (page.leftFlex + page.rightFlex)
            height: parent.height

            AppText {
                x: Scaling.w(30)
                y: Scaling.h(30)
                text: Translations.upperTexts.orderTitle + (page.order && page.order.number ? " № " + page.order.number : "")
                textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                             Design.modern.styleName42)
                color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                           Design.modern.colorBasicF0F0F0)
            }
        }
    }

    DialogPayment {
        anchors.fill: parent
        visible: page.state === "payment" || page.state === "paid"
        context: page.context
    }

    WidgetIdle {
        anchors.fill: parent
        visible: page.state === "idle"
        context: page.context
        images: page.context && page.state === "idle" ? page.context.greetingPromoImages : []
    }
}
