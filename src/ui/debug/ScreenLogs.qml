import QtQuick
import GuestScreen
import GuestScreen.Services

// The log viewer: this run's lines newest first, then the log file of earlier runs; level colours,
// request lines with their structured details, filter chips (tap: use, long press: exclude), search
// with highlighting, copy and save.
Rectangle {
    id: screen

    property int routeId
    property var filterWords: []

    color: "#000000"

    ScreenLogsState {
        id: logs
        filterWords: screen.filterWords
        Component.onCompleted: loadCurrentSession()
    }

    // The file and the end title come after the first frame, so the screen opens at once.
    Timer {
        interval: 0
        running: true
        onTriggered: logs.loadStoredSession()
    }

    // Where the last save went: always the display's own data folder, never a file dialog.
    property string savedPath: ""

    function saveAll() {
        savedPath = logs.saveAllToDataFolder()
    }

    Row {
        id: tools
        x: 16
        y: 16
        width: screen.width - 32
        height: 48
        spacing: 12

        DebugBackButton {
            objectName: "back"
            onTapped: Navigator.popRoute(screen.routeId)
        }

        DebugTextButton {
            objectName: "saveAll"
            anchors.verticalCenter: parent.verticalCenter
            text: "Сохранить всё"
            onTapped: screen.saveAll()
        }

        DebugSearchField {
            objectName: "search"
            anchors.verticalCenter: parent.verticalCenter
            width: tools.width - x
            onTextChanged: logs.searchText = text
        }
    }

    Flow {
        id: chips
        anchors.top: tools.bottom
        anchors.topMargin: 12
        x: 16
        width: screen.width - 32
        spacing: 4

        Repeater {
            model: screen.filterWords
            DebugChip {
                required property string modelData
                readonly property string word: modelData.toLowerCase()
                objectName: "chip_" + modelData
                text: modelData
                borderWidth: 2
                selected: logs.enabledWords.indexOf(word) >= 0 || logs.disabledWords.indexOf(word) >= 0
                fillColor: logs.enabledWords.indexOf(word) >= 0 ? DebugStyle.enabledChip : DebugStyle.accent
                onTapped: logs.tapChip(modelData)
                onLongPressed: logs.longPressChip(modelData)
            }
        }
    }

    Text {
        id: savedLine
        objectName: "savedPath"
        textFormat: Text.PlainText
        anchors.top: chips.bottom
        anchors.topMargin: visible ? 12 : 0
        x: 16
        width: screen.width - 32
        height: visible ? implicitHeight : 0
        visible: screen.savedPath.length > 0
        wrapMode: Text.WrapAnywhere
        text: "Сохранено: " + screen.savedPath
        color: DebugStyle.text
        font.family: DebugStyle.fontFamily
        font.pixelSize: 14
    }

    ListView {
        id: list
        objectName: "logList"
        anchors.top: savedLine.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        x: 16
        width: screen.width - 32
        clip: true
        spacing: 12
        model: logs
        // Rows are made only as they come into view, synchronously: a row made ahead in the background
        // would be cancelled by its old number once the filter or search changes the rows, which
        // crashed the viewer.
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds

        delegate: Column {
            id: row
            objectName: "logRow"

            required property int index
            required property string kind
            required property string dateText
            required property string body
            required property color dateColor
            required property color bodyColor
            required property bool expanded
            required property var details

            width: list.width
            spacing: 6

            Row {
                visible: row.expanded
                spacing: 8
                DebugTextButton {
                    text: "Копировать"
                    onTapped: logs.copy(row.index)
                }
                DebugTextButton {
                    text: "Отправить"
                    onTapped: logs.share(row.index)
                }
            }

            Item {
                width: row.width
                height: Math.max(date.implicitHeight, text.implicitHeight)

                Text {
                    id: date
                    textFormat: Text.PlainText
                    width: 70
                    text: row.dateText
                    color: row.dateColor
                    font.family: DebugStyle.monoFamily
                    font.pixelSize: 13
                }

                Text {
                    id: text
                    anchors.left: date.right
                    anchors.right: parent.right
                    text: row.body
                    textFormat: logs.searchText.length > 0 ? Text.RichText : Text.PlainText
                    color: row.bodyColor
                    font.family: DebugStyle.monoFamily
                    font.pixelSize: 13
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: row.expanded ? 1000 : 3
                    elide: Text.ElideRight
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: logs.toggleExpanded(row.index)
                    onPressAndHold: logs.copy(row.index)
                }
            }

            Rectangle {
                objectName: "requestDetails"
                visible: row.expanded && row.kind === "request"
                width: row.width
                height: visible ? requestDetails.implicitHeight + 16 : 0
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.3)
                border.width: 2

                WidgetDebugData {
                    id: requestDetails
                    x: 8
                    y: 8
                    width: parent.width - 16
                    view: row.details || ({})
                    titleSize: 14
                    valueSize: 14
                }
            }
        }
    }
}
