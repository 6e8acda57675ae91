import QtQuick
import GuestScreen
import GuestScreen.Services

// The settings PIN dialog inside the dialog frame. The staff member types into a hidden input; the
// dialog draws one dot per typed digit (never the digits) in four cells with an underline each (typed,
// current, still empty), the wrong-PIN text above them and, after too many wrong PINs, the wait before
// the next try. Checking the PIN, the wait and keeping the input to four digits live in the dialog's C++
// state (`dialog`).
Item {
    id: view

    property int routeId
    property QtObject dialog: null
    // Set by the frame: the widest the panel may be.
    property real maxWidth: Scaling.f(640)

    readonly property real padding: 30
    readonly property real cellWidth: 30
    readonly property real cellGap: 10
    readonly property real codeWidth: 4 * cellWidth + 3 * cellGap
    readonly property real contentWidth: Math.min(Math.max(350 - 2 * padding, titleText.implicitWidth, codeWidth),
                                                  maxWidth - 2 * padding)
    readonly property string code: dialog ? dialog.code : ""
    // The modern digits and typed underlines take the panel's text colour: their own dark colour would
    // vanish on the dark panel of the light theme.
    readonly property color textColor: DialogStyle.contentColor

    implicitWidth: contentWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    // A tap on the code area brings the keyboard back when none is shown.
    function onCodeFieldTap() {
        if (Qt.inputMethod.visible)
            return
        refocus(1)
    }

    function refocus(delayMs) {
        hiddenInput.focus = false
        refocusTimer.interval = delayMs
        refocusTimer.restart()
    }

    // Once the view stands in the window: before that the input cannot take the focus.
    Component.onCompleted: refocus(0)

    Timer {
        id: refocusTimer
        onTriggered: hiddenInput.forceActiveFocus()
    }

    Connections {
        target: view.dialog
        function onRefocusRequested(delayMs) { view.refocus(delayMs) }
    }

    // What the staff member types goes here; the panel above draws it.
    TextInput {
        id: hiddenInput
        objectName: "code_input"
        x: (view.width - width) / 2
        y: 120
        width: view.codeWidth
        opacity: 0
        color: "transparent"
        cursorDelegate: Item {}
        selectByMouse: false
        inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhNoPredictiveText
        // The caret, not the selection: the selection properties catch up only after these signals, and
        // the input offers no selection anyway.
        onTextEdited: {
            if (!view.dialog)
                return
            const shown = view.dialog.onCodeEdited(text, cursorPosition, cursorPosition)
            if (text !== shown.text)
                text = shown.text
            cursorPosition = shown.cursor
        }
        onCursorPositionChanged: {
            if (view.dialog)
                view.dialog.onSelectionMoved(text, cursorPosition, cursorPosition)
        }
    }

    Column {
        id: column
        x: view.padding
        y: view.padding
        width: view.contentWidth

        AppText {
            id: titleText
            objectName: "DialogSettingsPin_title"
            width: parent.width
            leftPadding: 32
            rightPadding: 32
            text: Translations.upperTexts.settingsPinTitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 8
            elide: Text.ElideRight
            textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                         Design.modern.styleName42)
            weight: Design.configSwitch(500, 0, 800)
            color: view.textColor
        }

        Item {
            width: 1
            height: 20
        }

        Item {
            objectName: "DialogSettingsPin_codeArea"
            width: parent.width
            height: codeColumn.implicitHeight

            MouseArea {
                anchors.fill: parent
                onClicked: view.onCodeFieldTap()
            }

            Column {
                id: codeColumn
                anchors.horizontalCenter: parent.horizontalCenter
                width: view.codeWidth
                spacing: 0

                AppText {
                    objectName: "DialogSettingsPin_error"
                    width: parent.width
                    // While a wait runs it says how long, in place of the wrong-PIN text.
                    text: !view.dialog ? ""
                          : view.dialog.waitText.length > 0
                            ? Translations.texts.settingsPinWait.replace("%s", view.dialog.waitText)
                            : view.dialog.errorText
                    horizontalAlignment: Text.AlignRight
                    textStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12,
                                                 Design.modern.styleSmall14)
                    color: Design.configSwitch(Design.basic.colorErrorFF1E1E, Design.classic.colorGeneralD1B155,
                                               Design.modern.colorSecondaryFFDC60)
                }

                Item {
                    width: 1
                    height: 10
                }

                // The height of a digit in the cells' style.
                AppText {
                    id: cellHeight
                    visible: false
                    text: "0"
                    textStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleBasic60,
                                                 Design.modern.styleName42)
                }

                Row {
                    spacing: view.cellGap

                    Repeater {
                        model: 4

                        // One dot per typed digit, in the height the digit would take.
                        Item {
                            required property int index
                            readonly property bool filled: index < view.code.length
                            objectName: "DialogSettingsPin_digit"
                            width: view.cellWidth
                            height: cellHeight.implicitHeight

                            Rectangle {
                                objectName: "DialogSettingsPin_dot"
                                visible: parent.filled
                                anchors.centerIn: parent
                                width: 14
                                height: 14
                                radius: 7
                                color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicF8F8F8,
                                                           view.textColor)
                            }
                        }
                    }
                }

                Item {
                    width: 1
                    height: 20
                }

                Row {
                    spacing: view.cellGap

                    Repeater {
                        model: 4

                        Rectangle {
                            required property int index
                            // Typed before the caret, the caret's own place, or still to come.
                            readonly property string kind: index < view.code.length
                                ? "filled" : index === view.code.length ? "current" : "empty"
                            objectName: "DialogSettingsPin_line"
                            width: view.cellWidth
                            height: 1
                            color: kind === "filled"
                                   ? Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                         view.textColor)
                                   : kind === "current"
                                     ? Design.configSwitch(Design.basic.colorSecondaryFEC001,
                                                           Design.classic.colorSecondary625225,
                                                           Design.modern.colorSecondaryFFDC60)
                                     : Design.configSwitch(Design.basic.colorBasicD8D8D8,
                                                           Design.classic.colorDark808080,
                                                           Design.modern.colorBasicD0D0D0)
                        }
                    }
                }
            }
        }

        Item {
            width: 1
            height: 40
        }

        WidgetAppButton {
            objectName: "DialogSettingsPin_button"
            width: parent.width
            height: 60
            text: Translations.texts.settingsPinAction
            action: function () { view.dialog.onButtonTap() }
        }
    }
}
