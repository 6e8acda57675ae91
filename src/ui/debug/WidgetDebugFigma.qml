import QtQuick
import GuestScreen
import GuestScreen.Services

// The "Figma" section of the debug menu: the link of the frame (every edit downloads it) and the
// switch that lays it over the display.
Column {
    id: section

    spacing: 12

    DebugTextField {
        objectName: "figmaUrl"
        width: section.width
        label: "Ссылка на макет Figma (весь экран с рамкой)"
        maximumLines: 3
        inputMethodHints: Qt.ImhUrlCharactersOnly
        Component.onCompleted: text = Figma.storedUrl
        onEdited: (value) => Figma.editFigmaUrl(value)
    }

    DebugSwitch {
        objectName: "figmaEnabled"
        width: section.width
        text: "Накладывать макет"
        checked: Figma.enabled
        onToggled: (value) => Figma.enabled = value
    }
}
