import QtQuick
import GuestScreen
import GuestScreen.Services

// Where the guest is in the promotions bar: nothing below two pages, dots up to five pages, a counter
// ("3 / 7") from six.
Item {
    id: indicator

    property int count: 0
    property int currentIndex: 0
    // "none", "dots" or "counter", and the counter's text.
    readonly property alias kind: paging.kind
    readonly property alias counterText: paging.counterText

    readonly property color accentColor: Design.configSwitch(Design.basic.colorGeneralFF1E1E,
                                                             Design.classic.colorGeneralD1B155,
                                                             Design.modern.colorGeneralFF6060)
    readonly property color idleColor: Design.configSwitch(Design.basic.color101010,
                                                           Design.classic.colorDark808080,
                                                           Design.modern.colorBasic202020)
    readonly property color backdropColor: Design.configSwitch(Qt.rgba(1, 1, 1, 0.8), Qt.rgba(0, 0, 0, 0.55),
                                                               Qt.rgba(1, 1, 1, 0.8))
    // The counter's text is small: its backdrop hides more of the picture behind it.
    readonly property color counterBackdropColor: Design.configSwitch(backdropColor, Qt.rgba(0, 0, 0, 0.7),
                                                                      backdropColor)

    visible: kind !== "none"

    SliderIndicatorModel {
        id: paging
        count: indicator.count
        currentIndex: indicator.currentIndex
    }
    implicitWidth: kind === "dots" ? dots.implicitWidth + 10 : (kind === "counter" ? 50 : 0)
    implicitHeight: kind === "dots" ? 20 : (kind === "counter" ? 20 : 0)

    Rectangle {
        objectName: "WidgetSliderIndicator_dots"
        visible: indicator.kind === "dots"
        anchors.fill: parent
        radius: height / 2
        color: indicator.backdropColor

        Row {
            id: dots
            anchors.centerIn: parent
            spacing: 5

            Repeater {
                model: indicator.kind === "dots" ? indicator.count : 0

                Rectangle {
                    readonly property bool current: index === indicator.currentIndex
                    readonly property real side: current || !Design.isModern ? 10 : 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: side
                    height: side
                    radius: side / 2
                    color: current ? indicator.accentColor : (Design.isClassic ? indicator.idleColor : "transparent")
                    border.width: current || Design.isClassic ? 0 : 1
                    border.color: indicator.idleColor
                }
            }
        }
    }

    Rectangle {
        objectName: "WidgetSliderIndicator_counter"
        visible: indicator.kind === "counter"
        anchors.fill: parent
        radius: 12
        color: indicator.counterBackdropColor

        AppText {
            anchors.centerIn: parent
            textStyle: Design.configSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12,
                                           Design.modern.styleSmall12)
            objectName: "WidgetSliderIndicator_counterText"
            // The preset's colour when it reads well on the backdrop over any picture, else the preset's
            // lightest or darkest colour that does (the light colour theme swaps them).
            color: ReadableColors.textColorOn(indicator.counterBackdropColor,
                                              Design.configSwitch([Design.basic.color101010, Design.basic.colorBasicF8F8F8],
                                                                  [Design.classic.colorBasicD8D8D8, Design.classic.colorBasicF8F8F8,
                                                                   Design.classic.colorBasic080808],
                                                                  [Design.modern.colorBasic202020, Design.modern.colorBasicF0F0F0]))
            text: indicator.counterText
        }
    }
}
