import QtQuick
import GuestScreen
import GuestScreen.Services

// A number that counts from its previous value to a new one over `duration` with an ease curve:
// prefix, the value with `precision` decimals and its thousands grouped by `separator`, suffix. The
// first value is shown as it is; the same value again starts nothing.
AppText {
    id: counter

    property real value: 0
    property string prefix
    property string suffix
    property string separator: " "
    property int precision: 0
    property int duration: 2000
    // The number shown now; runs toward `value`.
    property real shown: value

    Behavior on shown {
        NumberAnimation {
            duration: counter.duration
            easing.type: Easing.InOutQuad
        }
    }

    text: prefix + Money.counterText(shown, precision, separator) + suffix
}
