import QtQuick
import QtQuick.Controls
import GuestScreen

// One row of the Figma panel: label with value, a slider, and optional minus and plus buttons that
// report press and release (the state repeats while held).
Row {
    id: row

    property string label
    property string valueText
    property real from: 0
    property real to: 1
    property real stepSize: 0
    property real value: 0
    property bool withSteps: false

    signal moved(real value)
    signal stepPressed(bool increasing)
    signal stepReleased()

    spacing: 8
    height: 44

    Text {
        textFormat: Text.PlainText
        width: 140
        anchors.verticalCenter: parent.verticalCenter
        text: row.label + ": " + row.valueText
        color: "#ffffff"
        font.pixelSize: 14
    }

    Repeater {
        model: row.withSteps ? [false] : []
        FigmaStepButton {
            required property bool modelData
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2212"
            onPressed: row.stepPressed(false)
            onReleased: row.stepReleased()
        }
    }

    Slider {
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - 140 - (row.withSteps ? 2 * (44 + row.spacing) : 0) - row.spacing
        from: row.from
        to: row.to
        stepSize: row.stepSize
        value: row.value
        onMoved: row.moved(value)
    }

    Repeater {
        model: row.withSteps ? [true] : []
        FigmaStepButton {
            required property bool modelData
            anchors.verticalCenter: parent.verticalCenter
            text: "+"
            onPressed: row.stepPressed(true)
            onReleased: row.stepReleased()
        }
    }
}
