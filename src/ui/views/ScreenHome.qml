import QtQuick
import QtQuick.Window
import GuestScreen
import GuestScreen.Services

// The home screen, the only screen the guest sees: the idle carousel while no order is open; otherwise
// the guest panel beside the order panel, with the payment card over both while the guest pays. A
// double tap shows the service icons of the order panel for a few seconds. After its first frame the
// screen connects the terminal link.
Item {
    id: home

    property int routeId

    // Handed on as it is: the views' models read the one shared record.
    readonly property var context: DisplayContext.context

    ScreenHomeState {
        id: homeState
        screenSize: Qt.size(home.width, home.height)
    }

    function requestBootstrap() {
        if (Window.window)
            homeState.runBootstrapAfterFirstFrame(Window.window)
    }
    Component.onCompleted: requestBootstrap()
    Window.onWindowChanged: requestBootstrap()

    Loader {
        objectName: "ScreenHome_idle"
        anchors.fill: parent
        active: homeState.showIdle
        visible: active
        sourceComponent: WidgetIdle {
            context: home.context
            images: DisplayContext.greetingImages
        }
    }

    WidgetAppScaffold {
        id: scaffold
        objectName: "HomeScreen_ScaffoldKey"
        anchors.fill: parent
        visible: !homeState.showIdle
        backgroundColor: HomeColors.screenBackground

        // Watches every tap on the main layout without taking it from the views inside.
        DoubleTapDetector {
            anchors.fill: parent
            onDoubleTapped: homeState.onDoubleTap()

            Row {
                anchors.fill: parent

                Rectangle {
                    id: leftColumn
                    objectName: "ScreenHome_left"
                    width: Math.round(parent.width * (homeState.isWideScreen ? 540 / 1024 : 0.5))
                    height: parent.height
                    color: HomeColors.leftColumn

                    Column {
                        x: Scaling.w(20)
                        y: Scaling.h(20)
                        width: parent.width - 2 * x

                        Loader {
                            id: guestPanel
                            width: parent.width
                            sourceComponent: homeState.hasClient ? clientCard : anonymousCard
                        }
                    }

                    // The promotions bar takes the rest of the column, 20 h from the panel and the bottom.
                    WidgetPromoBar {
                        objectName: "ScreenHome_promotions"
                        y: Scaling.h(20) + guestPanel.height + Scaling.h(20)
                        width: parent.width
                        height: parent.height - y - Scaling.h(20)
                        visible: homeState.showPromotions && height > 0
                        promotions: DisplayContext.promotions
                        recommendations: DisplayContext.recommendations
                        backdropColor: leftColumn.color
                    }
                }

                WidgetOrder {
                    id: orderPanel
                    objectName: "ScreenHome_order"
                    width: parent.width - leftColumn.width
                    height: parent.height
                    context: home.context
                    showServiceButtons: homeState.showServiceButtons
                    onSettingsTapped: homeState.onTapSettings()
                    onDebugTapped: DebugTools.openDebugMenu()
                }
            }

            Loader {
                objectName: "ScreenHome_payment"
                anchors.fill: parent
                active: homeState.showPayment
                visible: active
                sourceComponent: DialogPayment {
                    context: home.context
                }
            }
        }
    }

    Component {
        id: anonymousCard
        WidgetAnonym {
            context: home.context
        }
    }
    Component {
        id: clientCard
        WidgetClient {
            context: home.context
        }
    }
}
