pragma Singleton
import QtQuick
import GuestScreen.Services

// Design units to logical pixels. Bindings that call h/w/f re-evaluate when the window size
// changes, because the factors they read are notifying properties.
QtObject {
    readonly property real scaleWidth: DisplayScale.scaleWidth
    readonly property real scaleHeight: DisplayScale.scaleHeight
    readonly property real scaleFont: DisplayScale.scaleFont
    readonly property bool isWideScreen: DisplayScale.isWideScreen

    function h(value) { return value * scaleHeight }
    function w(value) { return value * scaleWidth }
    function f(value) { return value * scaleFont }
}
