import QtQuick

// Stands in for the idle carousel until it lands.
Item {
    property var context
    property var images
}
