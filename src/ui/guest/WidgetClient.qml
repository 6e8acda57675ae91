import QtQuick

// Stands in for the known guest card until the guest panel lands.
Item {
    property var context
    property var client
}
