import QtQuick
import GuestScreen
import GuestScreen.Services

// The main button of the design: a filled surface in the preset's accent colour with the text in the
// middle. `action` may return a promise; while it runs, further taps are ignored. A disabled button
// still gives press feedback but runs nothing; in the modern preset it is dimmed.
Item {
    id: button

    property string text
    property bool buttonEnabled: true
    property var action: null
    readonly property bool busy: guard.busy

    implicitWidth: Math.max(Scaling.f(160), label.implicitWidth + 16)
    implicitHeight: Scaling.h(50)

    readonly property color fillColor: buttonEnabled
        ? Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155,
                              Design.modern.colorSecondaryFFDC60)
        : Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorSecondary625225,
                              Design.modern.colorDark583030)
    readonly property color textColor: Design.buttonPrimaryTextColor !== undefined
        ? Design.buttonPrimaryTextColor
        : Design.configSwitch(buttonEnabled ? Design.basic.colorBasicF8F8F8 : Design.basic.colorBasicD8D8D8,
                              Design.classic.colorBasic080808,
                              Design.isDark ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)

    function handleTap() {
        if (buttonEnabled)
            guard.run(action)
    }

    BusyGuard {
        id: guard
    }

    HapticWidget {
        anchors.fill: parent
        onTapped: button.handleTap()

        Rectangle {
            id: surface
            objectName: "entrance"
            anchors.fill: parent
            radius: Design.buttonBorderRadius !== undefined ? Design.buttonBorderRadius
                                                            : (Design.isBasic ? 4 : 0)
            color: button.fillColor
            border.color: button.fillColor
            border.width: Design.dividerSize
            clip: true
            Behavior on color { ColorAnimation { duration: 200 } }

            AppText {
                id: label
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                visible: button.text.length > 0
                text: Design.toUpperCaseIfDefault(button.text)
                textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleSmall14,
                                             Design.modern.styleMedium20)
                color: button.textColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }

            Rectangle {
                anchors.fill: parent
                visible: Design.isModern && !button.buttonEnabled
                color: Qt.rgba(0, 0, 0, 26 / 255)
            }
        }
    }
}
