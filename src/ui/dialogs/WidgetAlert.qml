import QtQuick
import GuestScreen
import GuestScreen.Services

// The content of the standard alert inside the dialog frame: the header (error label and title, in the
// basic preset title first), the message, the debug text, the main button with the countdown badge, and
// the secondary button. What the buttons do and the countdown live in the alert's C++ state (`alert`).
Item {
    id: view

    property int routeId
    property string title
    property string message
    property bool hasMessage: false
    property string debugMessage
    property string buttonText
    property bool isError: false
    property string errorText
    property string secondaryButtonText
    property bool hasSecondaryButton: false
    property QtObject alert: null
    // Set by the frame: the widest the panel may be.
    property real maxWidth: Scaling.f(640)

    readonly property real padding: 30
    readonly property real contentWidth: Math.min(Math.max(Scaling.f(300), titleText.implicitWidth + 64,
                                                           messageText.visible ? Scaling.f(300) : 0),
                                                  Math.min(maxWidth, Scaling.f(640)) - 2 * padding)
    readonly property color textColor: DialogStyle.contentColor

    implicitWidth: contentWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        x: view.padding
        y: view.padding
        width: view.contentWidth

        // The header: error label, gap, title; reversed in the basic preset.
        Column {
            width: parent.width
            spacing: view.isError ? Scaling.h(10) : 0

            AppText {
                id: errorLabel
                objectName: "WidgetAlert_error"
                visible: view.isError && !Design.isBasic
                width: parent.width
                text: view.errorText
                horizontalAlignment: Text.AlignHCenter
                textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14,
                                             Design.modern.styleSmall14)
                weight: Design.isModern ? 0 : 600
                color: Design.configSwitch(Design.basic.color101010, Design.classic.colorDark808080,
                                           Design.modern.colorDark583030)
            }

            AppText {
                id: titleText
                objectName: "WidgetAlert_title"
                x: 32
                width: parent.width - 64
                text: Design.toUpperCaseIfDefault(view.title)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 8
                elide: Text.ElideRight
                textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                             Design.modern.styleName42)
                weight: Design.configSwitch(500, 0, 800)
                color: view.textColor
            }

            AppText {
                objectName: "WidgetAlert_errorBelow"
                visible: view.isError && Design.isBasic
                width: parent.width
                text: view.errorText
                horizontalAlignment: Text.AlignLeft
                textStyle: Design.basic.styleSmall14
                weight: 600
                color: Design.basic.color101010
            }
        }

        Item {
            width: 1
            height: messageText.visible ? 10 : 0
        }

        AppText {
            id: messageText
            objectName: "WidgetAlert_message"
            visible: view.hasMessage
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(Scaling.f(300), parent.width)
            text: view.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                         Design.modern.styleMedium20)
            color: view.textColor
        }

        Item {
            width: 1
            height: debugText.visible ? 10 : 0
        }

        AppText {
            id: debugText
            objectName: "WidgetAlert_debug"
            visible: view.debugMessage.length > 0
            width: parent.width
            text: "DEBUG:\n" + view.debugMessage
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14,
                                         Design.modern.styleSmall14)
            color: "red"
        }

        Item {
            width: 1
            height: 30
        }

        WidgetAppButton {
            id: mainButton
            objectName: "WidgetAlert_button"
            width: parent.width
            height: Scaling.h(50)
            text: view.buttonText
            action: function () {
                if (view.alert)
                    view.alert.onButtonTap()
                else
                    Navigator.popRoute(view.routeId)
            }

            // The countdown badge over the button's right end.
            Rectangle {
                objectName: "WidgetAlert_badge"
                readonly property string countdown: view.alert ? view.alert.countdownText : ""
                visible: countdown.length > 0
                anchors.right: parent.right
                anchors.rightMargin: Scaling.w(12)
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 2 * Scaling.w(8)
                height: badgeText.implicitHeight + 2 * Scaling.h(4)
                radius: 20
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(badgeText.color.r, badgeText.color.g, badgeText.color.b,
                                      Design.isBasic ? 0.5 : 0.3)

                AppText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: parent.countdown
                    textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14,
                                                 Design.modern.styleSmall14)
                    weight: 600
                    color: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasic080808,
                                               Design.isDark ? Design.modern.colorBasicF0F0F0
                                                             : Design.modern.colorBasic202020)
                }
            }
        }

        Item {
            width: 1
            height: view.hasSecondaryButton ? 10 : 0
        }

        Loader {
            objectName: "WidgetAlert_secondary"
            active: view.hasSecondaryButton
            width: parent.width
            height: active ? Scaling.h(50) : 0
            sourceComponent: Design.isBasic ? outlinedButton : filledButton
        }
    }

    Component {
        id: outlinedButton
        WidgetAppButtonSecondary {
            text: view.secondaryButtonText
            outlineColor: Design.basic.color101010
            textColor: Design.basic.color101010
            action: function () { view.tapSecondary() }
        }
    }

    Component {
        id: filledButton
        WidgetAppButton {
            text: view.secondaryButtonText
            action: function () { view.tapSecondary() }
        }
    }

    function tapSecondary() {
        if (view.alert)
            view.alert.onSecondaryButtonClicked()
        else
            Navigator.popRoute(view.routeId)
    }
}
