import QtQuick
import QtQuick.Controls

// The progress view used until the application installs its own: a half-transparent black layer
// with a spinner in the middle.
Rectangle {
    color: "#80000000"

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
