import QtQuick

// Stands in for the anonymous guest card until the guest panel lands.
Item {
    property var context
}
