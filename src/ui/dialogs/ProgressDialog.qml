import QtQuick
import GuestScreen
import GuestScreen.Services

// The application's progress view: the whole screen in the design's preloader tone (or the dialog
// barrier colour) with the designed progress indicator in the middle.
Rectangle {
    color: Design.preloaderTone !== undefined ? Design.preloaderTone : DialogStyle.barrierColor

    WidgetAppProgressIndicator {
        objectName: "ProgressDialog_indicator"
        anchors.centerIn: parent
    }
}
