import QtQuick
import GuestScreen
import GuestScreen.Services

// The hidden debug menu: log viewer, design preset and theme, build configuration source, Figma
// overlay, slowed requests, file logging and the reset of the pairing. Every switch is stored and
// takes effect at once.
Rectangle {
    id: screen

    property int routeId

    color: DebugStyle.background

    ScreenDebugState {
        id: debugState
        onConfigFieldsCleared: {
            configUrl.text = ""
            configSecret.text = ""
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: page.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            y: 20
            width: scroller.width
            spacing: 20

            DebugBackButton {
                objectName: "back"
                x: 20
                onTapped: Navigator.popRoute(screen.routeId)
            }

            DebugTextButton {
                objectName: "logs"
                x: 20
                text: "Логи"
                filled: true
                pixelSize: 30
                onTapped: debugState.openLogs()
            }

            DebugSection {
                width: page.width
                title: "Конфиг"

                Text {
                    textFormat: Text.PlainText
                    text: "Current preset: " + Design.preset
                    color: DebugStyle.text
                    font.family: DebugStyle.fontFamily
                    font.pixelSize: 16
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: ["Default", "basic", "classic", "modern"]
                        DebugChip {
                            required property string modelData
                            objectName: "preset_" + modelData
                            text: modelData
                            selected: debugState.presetChip === modelData
                            onTapped: debugState.choosePreset(modelData)
                        }
                    }
                }

                Text {
                    textFormat: Text.PlainText
                    text: "Current theme: " + Design.colorTheme
                    color: DebugStyle.text
                    font.family: DebugStyle.fontFamily
                    font.pixelSize: 16
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: ["Default", "light", "dark"]
                        DebugChip {
                            required property string modelData
                            objectName: "theme_" + modelData
                            text: modelData
                            selected: debugState.themeChip === modelData
                            onTapped: debugState.chooseTheme(modelData)
                        }
                    }
                }

                DebugSwitch {
                    objectName: "useDefaultConfig"
                    width: parent.width
                    text: "Использовать стандартный конфиг"
                    checked: DebugSettings.useDefaultConfig
                    onToggled: (value) => debugState.setUseDefaultConfig(value)
                }

                Column {
                    width: parent.width
                    spacing: 12
                    visible: !DebugSettings.useDefaultConfig

                    DebugTextField {
                        id: configUrl
                        objectName: "configUrl"
                        width: parent.width
                        label: "Url"
                        maximumLines: 5
                        inputMethodHints: Qt.ImhUrlCharactersOnly
                        text: debugState.storedConfigUrl
                    }
                    DebugTextField {
                        id: configSecret
                        objectName: "configSecret"
                        width: parent.width
                        label: "Secret"
                        secret: true
                        text: ""
                    }
                    DebugTextButton {
                        objectName: "loadConfig"
                        text: "Загрузить конфиг"
                        onTapped: debugState.loadConfig(configUrl.text, configSecret.text)
                    }
                    DebugTextButton {
                        objectName: "builtInConfig"
                        visible: debugState.builtInConfigOffered
                        text: "Использовать встроенный конфиг"
                        onTapped: debugState.useBuiltInConfig()
                    }
                }
            }

            DebugSection {
                width: page.width
                title: "Figma"

                WidgetDebugFigma {
                    width: parent.width
                }
            }

            DebugSection {
                width: page.width
                title: "Замедление запросов"

                DebugSwitch {
                    objectName: "slowRequests"
                    width: parent.width
                    text: "Замедлять запросы"
                    checked: DebugSettings.slowRequests
                    onToggled: (value) => DebugSettings.slowRequests = value
                }
                DebugTextField {
                    objectName: "slowRequestsUrl"
                    width: parent.width
                    label: "url или его часть"
                    text: debugState.storedSlowRequestsUrl
                    onEdited: (value) => DebugSettings.slowRequestsUrl = value
                }
                DebugTextField {
                    objectName: "slowRequestsMs"
                    width: parent.width
                    label: "Миллисекунды (1сек = 1000мс)"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: debugState.storedSlowRequestsMs
                    onEdited: (value) => DebugSettings.slowRequestsMs = value
                }
            }

            DebugSection {
                width: page.width
                title: "Разное"

                DebugSwitch {
                    objectName: "logsInFile"
                    width: parent.width
                    text: "Сохранять логи в файл"
                    checked: DebugSettings.savedLogsInFile
                    onToggled: DebugSettings.switchSavedLogsInFile()
                }
                DebugTextButton {
                    objectName: "reset"
                    text: "Сбросить"
                    onTapped: debugState.resetApp()
                }
            }
        }
    }
}
