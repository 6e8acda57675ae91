import QtQuick
import GuestScreen
import GuestScreen.Services

// The one-line input of the service dialogs: an error line above (right-aligned, fading), the centred
// input with its hint, and an underline that turns to the error colour, or to the focus colour while
// the input has focus.
Column {
    id: field

    property string hint
    property alias text: input.text
    property string errorText
    property bool showError: false
    property bool errorColoring: false
    property var textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                              Design.modern.styleMedium20)
    property var hintStyle: textStyle
    property color textColor: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                  Design.modern.colorBasic202020)
    property color hintColor: Design.configSwitch(Design.basic.colorDark606060, Design.classic.colorDark808080,
                                                  Design.modern.colorDark583030)
    property color underlineColor: Design.configSwitch(Design.basic.colorBasicD8D8D8,
                                                       Design.classic.colorSecondary625225,
                                                       Design.modern.colorBasicD0D0D0)
    property real underlineMargin: 0
    readonly property bool inputFocused: input.activeFocus
    readonly property bool errorShown: showError && errorText.length > 0

    signal changed(string text)

    function forceInputFocus() { input.forceActiveFocus() }

    spacing: Scaling.h(6)

    AppText {
        objectName: "WidgetAppField_error"
        anchors.right: parent.right
        width: field.errorShown ? field.width : 0
        opacity: field.errorShown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400 } }
        text: field.errorText
        horizontalAlignment: Text.AlignRight
        textStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12,
                                     Design.modern.styleSmall14)
        color: field.errorColoring
            ? Design.configSwitch(Design.basic.colorErrorFF1E1E, Design.classic.colorErrorD15555,
                                  Design.modern.colorError7F0000)
            : Design.configSwitch(Design.basic.colorGeneral008D42, Design.classic.colorSecondary625225,
                                  Design.modern.colorBasicF0F0F0)
        elide: Text.ElideLeft
    }

    Item {
        width: field.width
        height: Math.max(input.implicitHeight, hintText.visible ? hintText.implicitHeight : 0)

        TextInput {
            id: input
            anchors.fill: parent
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            color: field.textColor
            selectionColor: field.hintColor
            font: field.textStyle.font
            cursorDelegate: Rectangle {
                width: 2
                color: field.textColor
                visible: input.activeFocus
            }
            clip: true
            onTextEdited: field.changed(text)
        }

        AppText {
            id: hintText
            anchors.fill: parent
            visible: input.text.length === 0
            text: Design.toUpperCaseIfDefault(field.hint)
            textStyle: field.hintStyle
            color: field.hintColor
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    WidgetAppDivider {
        width: field.width
        thickness: 1
        margin: field.underlineMargin
        color: field.errorColoring
            ? Design.configSwitch(Design.basic.colorErrorFF1E1E, Design.classic.colorErrorD15555,
                                  Design.modern.colorError7F0000)
            : field.inputFocused
              ? Design.configSwitch(Design.basic.color101010, Design.classic.colorDark808080,
                                    Design.modern.colorDark583030)
              : field.underlineColor
    }
}
