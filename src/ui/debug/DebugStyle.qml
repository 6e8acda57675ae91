pragma Singleton
import QtQuick

// Colours and sizes of the developer screens (debug menu, log viewer, data viewer). They are tools,
// not guest screens: fixed colours on dark backgrounds, whatever the design preset.
QtObject {
    readonly property color background: Qt.rgba(33 / 255, 33 / 255, 33 / 255, 1)
    readonly property color accent: "#e53935"
    readonly property color text: "#ffffff"
    readonly property color dimText: Qt.rgba(1, 1, 1, 0.54)
    readonly property color sectionLayer: Qt.rgba(1, 1, 1, 0.04)
    readonly property color divider: Qt.rgba(1, 1, 1, 0.24)
    readonly property color enabledChip: "#43a047"
    readonly property string fontFamily: "PT Sans"
    readonly property string monoFamily: "monospace"
}
