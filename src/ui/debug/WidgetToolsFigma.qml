import QtQuick
import GuestScreen
import GuestScreen.Services

// Wraps the whole application. While the Figma overlay is on, the downloaded frame lies over the
// application (ignoring input) at the chosen opacity and vertical offset, and a red panel below holds
// the controls; the panel folds away behind an arrow button.
Item {
    id: wrapper

    default property alias content: app.data
    readonly property bool overlayOn: Figma.enabled

    FigmaOverlayState {
        id: overlayState
    }

    Item {
        id: stage
        width: wrapper.width
        height: wrapper.overlayOn && overlayState.panelOpen ? wrapper.height - panel.height : wrapper.height
        clip: wrapper.overlayOn

        Item {
            id: app
            anchors.fill: parent
        }

        Image {
            objectName: "figmaFrame"
            visible: wrapper.overlayOn && Figma.hasImage
            width: stage.width
            y: overlayState.topOffset
            fillMode: Image.PreserveAspectFit
            opacity: overlayState.alpha
            cache: false
            source: visible ? "image://figma/" + Figma.imageGeneration : ""
        }

        Rectangle {
            visible: wrapper.overlayOn && !overlayState.panelOpen
            x: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            width: 44
            height: 44
            radius: 22
            color: DebugStyle.accent

            WidgetAppIcon {
                anchors.centerIn: parent
                source: "assets/icons/arrow_back.32.svg"
                rotation: 90
                size: 28
                color: "#ffffff"
                onTapped: overlayState.panelOpen = true
            }
        }
    }

    Rectangle {
        id: panel
        objectName: "figmaPanel"
        visible: wrapper.overlayOn && overlayState.panelOpen
        anchors.bottom: parent.bottom
        width: wrapper.width
        height: visible ? controls.implicitHeight + 30 : 0
        color: "#c62828"

        WidgetAppProgressIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            visible: Figma.loading
        }

        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            y: 16
            visible: !Figma.loading && !Figma.hasImage
            text: Figma.errorText
            color: "#ffffff"
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        Column {
            id: controls
            x: 16
            width: parent.width - 32
            opacity: Figma.hasImage ? 1 : 0
            enabled: Figma.hasImage

            WidgetAppIcon {
                anchors.right: parent.right
                source: "assets/icons/arrow_back.32.svg"
                rotation: -90
                size: 28
                color: "#ffffff"
                onTapped: overlayState.panelOpen = false
            }

            FigmaSliderRow {
                width: controls.width
                label: "top offset"
                from: -2000
                to: 4000
                value: overlayState.topOffset
                valueText: overlayState.topOffset.toFixed(1)
                withSteps: true
                onMoved: (value) => overlayState.topOffset = value
                onStepPressed: (increasing) => overlayState.pressStep(increasing)
                onStepReleased: overlayState.releaseStep()
            }

            FigmaSliderRow {
                width: controls.width
                label: "alpha"
                from: 0
                to: 1
                stepSize: 0.01
                value: overlayState.alpha
                valueText: overlayState.alpha.toFixed(2)
                onMoved: (value) => overlayState.alpha = value
            }
        }
    }
}
