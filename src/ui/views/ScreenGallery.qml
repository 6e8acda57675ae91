import QtQuick
import GuestScreen
import GuestScreen.Services

// Every control of the kit in the active preset and colour theme, for review and screenshots
// (guest-screen --gallery). The buttons on the last card open the example dialogs.
Rectangle {
    id: gallery

    property int routeId
    // Opens the example dialogs (openAlert(), openConfirm()); given by the application.
    property QtObject actions: null

    // The modern controls are drawn for a surface in colorBasicF0F0F0, so its cards take that colour
    // and the page a shade apart from it.
    readonly property color cardColor: Design.configSwitch(Design.basic.colorPlainFFFFFF,
                                                           Design.classic.colorSuperDark303030,
                                                           Design.modern.colorBasicF0F0F0)
    readonly property color pageColor: Design.configSwitch(Design.basic.colorBasicF8F8F8,
                                                           Design.classic.colorBasic080808,
                                                           Design.isDark ? Qt.darker(Design.modern.colorBasicF0F0F0, 1.6)
                                                                         : Design.modern.colorBasicD0D0D0)
    readonly property color textColor: Design.configSwitch(Design.basic.color101010,
                                                           Design.classic.colorBasicD8D8D8,
                                                           Design.modern.colorBasic202020)
    readonly property color mutedColor: Design.configSwitch(Design.basic.colorDark606060,
                                                            Design.classic.colorDark808080,
                                                            Design.modern.colorDark583030)
    readonly property real margin: Scaling.w(32)
    readonly property real gap: Scaling.w(20)
    readonly property real cardWidth: (width - 2 * margin - gap) / 2
    readonly property real gridTop: header.y + header.height + Scaling.h(24)
    readonly property real cardHeight: (height - gridTop - Scaling.h(24) - gap) / 2

    color: pageColor

    component Card: Rectangle {
        id: card
        property string title
        default property alias body: cardBody.data
        width: gallery.cardWidth
        height: gallery.cardHeight
        color: gallery.cardColor
        radius: Design.roundedCard !== undefined ? Design.roundedCard : (Design.isBasic ? 8 : 0)

        AppText {
            id: cardTitle
            x: Scaling.w(20)
            y: Scaling.h(14)
            width: parent.width - 2 * x
            text: Design.toUpperCaseIfDefault(card.title)
            textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14,
                                         Design.modern.styleSmall14)
            weight: 600
            color: gallery.mutedColor
            elide: Text.ElideRight
        }

        Item {
            id: cardBody
            anchors.top: cardTitle.bottom
            anchors.topMargin: Scaling.h(12)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Scaling.w(20)
            anchors.rightMargin: Scaling.w(20)
            anchors.bottomMargin: Scaling.h(16)
        }
    }

    Item {
        id: header
        x: gallery.margin
        y: Scaling.h(20)
        width: gallery.width - 2 * gallery.margin
        height: headerTitle.implicitHeight

        AppText {
            id: headerTitle
            anchors.left: parent.left
            anchors.right: presetLabel.left
            anchors.rightMargin: Scaling.w(16)
            text: Design.toUpperCaseIfDefault("Элементы управления")
            textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                         Design.modern.styleName42)
            color: gallery.textColor
            // The widest title style shrinks to fit a square screen instead of being cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Scaling.f(18)
        }

        AppText {
            id: presetLabel
            objectName: "ScreenGallery_preset"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: Design.preset + " · " + Design.colorTheme
            textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                         Design.modern.styleMedium20)
            color: gallery.mutedColor
        }
    }

    Grid {
        x: gallery.margin
        y: gallery.gridTop
        columns: 2
        spacing: gallery.gap

        Card {
            title: "Кнопки"

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: Scaling.h(12)

                Row {
                    width: parent.width
                    spacing: Scaling.w(12)
                    WidgetAppButton {
                        objectName: "ScreenGallery_button"
                        width: (parent.width - parent.spacing) / 2
                        text: "Подключить"
                        action: function () {}
                    }
                    WidgetAppButton {
                        width: (parent.width - parent.spacing) / 2
                        text: "Недоступно"
                        buttonEnabled: false
                    }
                }
                Row {
                    width: parent.width
                    spacing: Scaling.w(12)
                    WidgetAppButtonSecondary {
                        width: (parent.width - parent.spacing) / 2
                        text: "Отмена"
                        action: function () {}
                    }
                    WidgetAppButton {
                        width: (parent.width - parent.spacing) / 2
                        text: ""
                    }
                }
            }
        }

        Card {
            title: "Поле ввода"

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: Scaling.h(18)

                WidgetAppField {
                    width: parent.width
                    hint: "Код подключения"
                }
                WidgetAppField {
                    width: parent.width
                    text: "12345"
                    errorText: "Неверный код"
                    showError: true
                    errorColoring: true
                }
            }
        }

        Card {
            title: "Иконки и разделители"

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: Scaling.h(14)

                Row {
                    spacing: Scaling.w(24)
                    Repeater {
                        model: ["assets/icons/close.32.svg", "assets/icons/settings.32.svg",
                                "assets/icons/arrow_back.32.svg", "assets/icons/debug.32.svg"]
                        WidgetAppIcon {
                            required property string modelData
                            source: modelData
                            size: Scaling.f(32)
                        }
                    }
                    WidgetAppIcon {
                        source: "assets/icons/settings.32.svg"
                        size: Scaling.f(32)
                        color: Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155,
                                                   Design.modern.colorGeneralFF6060)
                    }
                }
                WidgetAppDivider {
                    width: parent.width
                }
                WidgetAppDivider {
                    width: parent.width
                    dark: true
                }
                Row {
                    height: Scaling.h(36)
                    spacing: Scaling.w(24)
                    WidgetAppDivider { vertical: true; height: parent.height }
                    WidgetAppDivider { vertical: true; dark: true; height: parent.height }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Толщина " + Design.dividerSize
                        textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14,
                                                     Design.modern.styleSmall14)
                        color: gallery.mutedColor
                    }
                }
            }
        }

        Card {
            title: "Индикатор и окна"

            Item {
                anchors.fill: parent

                WidgetAppProgressIndicator {
                    objectName: "ScreenGallery_progress"
                    anchors.left: parent.left
                    anchors.leftMargin: Scaling.w(24)
                    anchors.verticalCenter: parent.verticalCenter
                }

                Column {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.62
                    spacing: Scaling.h(10)

                    WidgetAppButton {
                        width: parent.width
                        text: "Ошибка"
                        action: function () { if (gallery.actions) gallery.actions.openAlert() }
                    }
                    WidgetAppButtonSecondary {
                        width: parent.width
                        text: "Подтверждение"
                        action: function () { if (gallery.actions) gallery.actions.openConfirm() }
                    }
                }
            }
        }
    }
}
