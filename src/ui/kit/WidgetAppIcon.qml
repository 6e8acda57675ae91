import QtQuick
import GuestScreen.Services

// A vector icon of the application's assets, every drawn pixel painted in one colour (the preset's icon
// colour unless given). A transparent margin around it widens the tap area.
Item {
    id: icon

    property string source // asset path, e.g. "assets/icons/close.32.svg"
    property real size: 32
    property color color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                              Design.modern.colorBasic202020)
    property real tapMargin: 8

    signal tapped()

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        sourceSize: Qt.size(Math.ceil(icon.size), Math.ceil(icon.size))
        // The colour goes into the address without "#", which would start a fragment.
        source: icon.source.length > 0 ? "image://tinted/" + String(icon.color).substring(1) + "/" + icon.source : ""
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -icon.tapMargin
        onClicked: icon.tapped()
    }
}
