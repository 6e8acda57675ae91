import QtQuick

// The frame around a full screen: its background colour behind the body, which fills it. Its
// objectName is the screen's key. A desktop window has no system bars, so there is no bar style to
// choose.
Rectangle {
    id: scaffold

    default property alias body: holder.data
    property alias backgroundColor: scaffold.color

    Item {
        id: holder
        anchors.fill: parent
    }
}
