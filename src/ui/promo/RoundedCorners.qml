import QtQuick

// Rounds the corners of what lies under it by painting the four corner pieces outside a rounded
// rectangle in the colour behind it; works with every scene graph backend, the software one included.
// Painted into an image, which every backend clips like any picture: shape nodes are not clipped by the
// software backend, so a page of a carousel turning in showed its corners outside the carousel.
Canvas {
    id: corners

    property color color
    property real radius: 0

    visible: radius > 0
    renderTarget: Canvas.Image

    onColorChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = Math.min(radius, width / 2, height / 2)
        if (r <= 0)
            return
        ctx.fillStyle = color
        // Each piece: from the corner along one edge, the arc to the other edge, back to the corner.
        const piece = function(cornerX, cornerY, alongX, alongY) {
            ctx.beginPath()
            ctx.moveTo(cornerX, cornerY)
            ctx.lineTo(alongX, cornerY)
            ctx.arcTo(cornerX, cornerY, cornerX, alongY, r)
            ctx.closePath()
            ctx.fill()
        }
        piece(0, 0, r, r)
        piece(width, 0, width - r, r)
        piece(width, height, width - r, height - r)
        piece(0, height, r, height - r)
    }
}
