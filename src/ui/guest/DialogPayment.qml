import QtQuick

// Stands in for the payment card until it lands.
Item {
    property var context
}
