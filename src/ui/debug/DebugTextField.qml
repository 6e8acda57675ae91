import QtQuick
import GuestScreen

// A text field of the debug menu: white label, white text, an underline that turns red with focus.
// `secret` shows the text masked; `maximumLines` above 1 lets long addresses wrap over that many lines.
Column {
    id: field

    property string label
    property string text
    property bool secret: false
    property int maximumLines: 1
    property int inputMethodHints: Qt.ImhNone
    readonly property bool multiline: maximumLines > 1
    readonly property bool inputFocused: line.activeFocus || area.activeFocus

    signal edited(string text)

    spacing: 4

    Text {
        textFormat: Text.PlainText
        text: field.label
        color: DebugStyle.text
        font.family: DebugStyle.fontFamily
        font.pixelSize: 14
    }

    Item {
        width: field.width
        height: field.multiline
            ? Math.min(Math.max(area.contentHeight, line.implicitHeight), line.implicitHeight * field.maximumLines)
            : line.implicitHeight
        clip: true

        TextInput {
            id: line
            objectName: "input_" + field.label
            width: parent.width
            visible: !field.multiline
            text: field.text
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            color: DebugStyle.text
            selectionColor: DebugStyle.accent
            font.family: DebugStyle.fontFamily
            font.pixelSize: 24
            font.weight: Font.Medium
            inputMethodHints: field.inputMethodHints
            clip: true
            onTextEdited: {
                field.text = text
                field.edited(text)
            }
        }

        TextEdit {
            id: area
            width: parent.width
            visible: field.multiline
            text: field.text
            color: DebugStyle.text
            selectionColor: DebugStyle.accent
            font: line.font
            wrapMode: TextEdit.WrapAnywhere
            inputMethodHints: field.inputMethodHints
            onTextChanged: {
                if (activeFocus && text !== field.text) {
                    field.text = text
                    field.edited(text)
                }
            }
        }
    }

    Rectangle {
        width: field.width
        height: field.inputFocused ? 2 : 1
        color: field.inputFocused ? DebugStyle.accent : DebugStyle.text
    }
}
