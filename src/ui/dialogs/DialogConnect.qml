import QtQuick
import GuestScreen
import GuestScreen.Services

// The pairing dialog inside the dialog frame: title, message, the code field and the button. What the
// button does and whether the code was rejected live in the dialog's C++ state (`dialog`).
Item {
    id: view

    property int routeId
    property QtObject dialog: null
    // Set by the frame: the widest the panel may be.
    property real maxWidth: Scaling.f(640)

    readonly property real padding: Scaling.f(30)
    readonly property real contentWidth: Math.min(
        Math.max(Scaling.f(350) - 2 * padding, titleText.implicitWidth, messageText.implicitWidth),
        maxWidth - 2 * padding)
    readonly property color textColor: DialogStyle.contentColor

    implicitWidth: contentWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        x: view.padding
        y: view.padding
        width: view.contentWidth

        // The title box: the first line's baseline sits 31 h below its top; a second line overflows.
        Item {
            width: parent.width
            height: Scaling.h(70)

            AppText {
                id: titleText
                objectName: "DialogConnect_title"
                y: Scaling.h(31) - baselineOffset
                width: parent.width
                leftPadding: Scaling.w(32)
                rightPadding: Scaling.w(32)
                text: Translations.upperTexts.dialogConnectTitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 8
                textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                             Design.modern.styleName42)
                weight: Design.configSwitch(500, 0, 800)
                color: view.textColor
            }
        }

        Item {
            width: 1
            height: Scaling.h(10)
        }

        Item {
            width: parent.width
            height: Scaling.h(40)

            AppText {
                id: messageText
                objectName: "DialogConnect_message"
                width: parent.width
                text: Translations.texts.dialogConnectMessage
                horizontalAlignment: Text.AlignHCenter
                textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                             Design.modern.styleMedium20)
                weight: Design.isBasic ? 500 : 0
                lineHeightMode: Text.ProportionalHeight
                // Basic sets 22 units of line height for its 20-unit text.
                lineHeight: Design.isBasic && textStyle
                            ? 22 / Math.max(1, textStyle.pixelSize / Math.max(Scaling.scaleFont, 0.01)) : 1.0
                color: view.textColor
            }
        }

        Item {
            width: 1
            height: Scaling.h(25)
        }

        WidgetAppField {
            id: codeField
            objectName: "DialogConnect_field"
            width: parent.width
            spacing: Scaling.h(9)
            hint: Translations.texts.dialogConnectFieldHint
            text: view.dialog ? view.dialog.code : ""
            textStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleBasic60,
                                         Design.modern.styleBasic60)
            hintStyle: textStyle
            // The modern text takes the panel's text colour: its own dark colour would vanish on the
            // dark panel of the light theme.
            textColor: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicF8F8F8,
                                           view.textColor)
            hintColor: Design.configSwitch(Design.basic.colorPlain000000, Design.classic.colorDark808080,
                                           Design.modern.colorBasicD0D0D0)
            readonly property bool rejected: view.dialog ? view.dialog.codeError : false
            errorText: rejected ? Translations.texts.dialogConnectErrorCode : ""
            showError: rejected
            errorColoring: rejected
            onChanged: function (text) {
                if (view.dialog)
                    view.dialog.code = text
            }
        }

        Item {
            width: 1
            height: Scaling.h(40)
        }

        WidgetAppButton {
            objectName: "DialogConnect_button"
            width: parent.width
            height: Scaling.h(50)
            text: Translations.texts.dialogConnectButton
            buttonEnabled: view.dialog !== null && view.dialog.code.length > 0
            action: function () { view.dialog.onButtonTap() }
        }
    }
}
