import QtQuick
import GuestScreen
import GuestScreen.Services

// One tag of a promotion card, in the look of the active preset: a filled chip (basic, classic) or an
// outlined box (modern). The first tag of a card is drawn in the brand colour.
Item {
    id: tag

    property string text
    property bool first: false

    readonly property real padding: Design.configSwitch(Scaling.w(5), 5, 10)
    readonly property color labelColor: Design.bannerLabelTextColor !== undefined ? Design.bannerLabelTextColor
                                                                                   : Design.classic.colorBasicD8D8D8
    readonly property color fillColor: Design.configSwitch(
        first ? Design.basic.colorGeneralFF1E1E : Design.basic.colorDark606060,
        first ? Design.classic.colorGeneralD1B155 : Design.classic.colorDark808080,
        "transparent")
    readonly property color modernColor: first ? Design.modern.colorGeneralFF6060 : Design.modern.colorSecondaryFFDC60

    implicitWidth: label.implicitWidth + 2 * padding
    // The modern box is 30 tall, or taller when its (scaled) text needs it, so the text stays inside.
    implicitHeight: Design.configSwitch(Scaling.h(20), 20, Math.max(30, label.implicitHeight + 2 * 6))

    Rectangle {
        anchors.fill: parent
        radius: Design.isModern ? 0 : 4
        color: tag.fillColor
        border.width: Design.isModern ? 2 : 0
        border.color: tag.modernColor
    }

    AppText {
        id: label
        objectName: "WidgetPromoTag_text"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: tag.padding
        anchors.rightMargin: tag.padding
        anchors.verticalCenter: Design.isModern ? undefined : parent.verticalCenter
        anchors.top: Design.isModern ? parent.top : undefined
        anchors.topMargin: Design.isModern ? 6 : 0
        textStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12, Design.modern.styleSmall14)
        color: Design.configSwitch(Design.basic.colorPlainFFFFFF, tag.labelColor,
                                   first || Design.bannerLabelTextColor === undefined ? tag.modernColor
                                                                                       : Design.bannerLabelTextColor)
        text: Design.isModern ? Design.toUpperCaseIfDefault(tag.text) : tag.text
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
