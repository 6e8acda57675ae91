import QtQuick
import QtQuick.Shapes

// Rounds the corners of what lies under it by painting the four corner pieces outside a rounded
// rectangle in the colour behind it; works with every scene graph backend, the software one included.
Shape {
    id: corners

    property color color
    property real radius: 0

    visible: radius > 0

    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: 0; startY: 0
        PathLine { x: corners.radius; y: 0 }
        PathArc { x: 0; y: corners.radius; radiusX: corners.radius; radiusY: corners.radius; direction: PathArc.Counterclockwise }
        PathLine { x: 0; y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: corners.width; startY: 0
        PathLine { x: corners.width; y: corners.radius }
        PathArc { x: corners.width - corners.radius; y: 0; radiusX: corners.radius; radiusY: corners.radius; direction: PathArc.Counterclockwise }
        PathLine { x: corners.width; y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: corners.width; startY: corners.height
        PathLine { x: corners.width - corners.radius; y: corners.height }
        PathArc { x: corners.width; y: corners.height - corners.radius; radiusX: corners.radius; radiusY: corners.radius; direction: PathArc.Counterclockwise }
        PathLine { x: corners.width; y: corners.height }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: 0; startY: corners.height
        PathLine { x: 0; y: corners.height - corners.radius }
        PathArc { x: corners.radius; y: corners.height; radiusX: corners.radius; radiusY: corners.radius; direction: PathArc.Counterclockwise }
        PathLine { x: 0; y: corners.height }
    }
}
