import QtQuick
import GuestScreen
import GuestScreen.Services

// The idle screen while no order is open: the greeting pictures full screen, one at a time, turning by
// themselves every 6 seconds (a swipe restarts the interval), with the page indicator. The page view is
// unbounded: page k shows picture k modulo their number. A picture that fails to load is recorded once
// for the run and leaves the carousel; without pictures the screen is empty.
Rectangle {
    id: idle

    property var context
    // The context's greeting pictures without those recorded as broken.
    property var images: []
    // The period of the automatic turn; tests shorten it.
    property int turnInterval: carousel.turnInterval

    // Pictures that failed here, left out until the next list arrives without them.
    property var failed: []
    // Addresses of other schemes than http(s) are refused (CachedImage.contextSource): no page for them.
    readonly property var pages: (images || []).filter(
        url => failed.indexOf(url) < 0 && CachedImage.contextSource(url).length > 0)
    readonly property int count: pages.length
    readonly property real position: view.width > 0 ? view.contentX / view.width : 0
    readonly property int currentIndex: carousel.indexForPosition(position, count)
    readonly property size pictureSize: Qt.size(Math.ceil(width * (Window.window ? Window.window.devicePixelRatio : 1)),
                                                Math.ceil(height * (Window.window ? Window.window.devicePixelRatio : 1)))

    color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
                               Design.modern.colorGeneralFF6060)

    function pictureFailed(url, prefix) {
        carousel.recordBrokenImage(prefix, url, "the image could not be loaded")
        if (failed.indexOf(url) < 0)
            Qt.callLater(() => { if (idle.failed.indexOf(url) < 0) idle.failed = idle.failed.concat([url]) })
    }

    function turn() {
        if (!visible || count === 0 || view.width <= 0 || turnAnimation.running)
            return
        const start = carousel.turnStartPage(position, count)
        if (start !== Math.trunc(position))
            view.contentX = start * view.width
        turnAnimation.from = view.contentX
        turnAnimation.to = (start + 1) * view.width
        turnAnimation.start()
    }

    IdleCarouselModel {
        id: carousel
    }

    ListView {
        id: view
        objectName: "WidgetIdle_pages"
        anchors.fill: parent
        visible: idle.count > 0
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        // The neighbour pages are built (and their pictures decoded) before a turn shows them.
        cacheBuffer: Math.max(0, width)
        // Unbounded in practice: a guest would swipe for days to reach the end. Pages exist only once the
        // view has a width: pages of width 0 would all fit into it.
        model: idle.count > 0 && width > 0 && height > 0 ? 1000000 : 0

        delegate: Image {
            required property int index
            readonly property string url: idle.count > 0 ? idle.pages[index % idle.count] : ""
            width: view.width
            height: view.height
            source: CachedImage.contextSource(url)
            sourceSize: idle.pictureSize
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            onStatusChanged: if (status === Image.Error) idle.pictureFailed(url, "errorWidget ")
        }

        // A page change, by the timer or by hand, restarts the interval.
        readonly property int settledPage: Math.round(idle.position)
        onSettledPageChanged: autoTurn.restart()
        onWidthChanged: contentX = settledPage * width
    }

    NumberAnimation {
        id: turnAnimation
        target: view
        property: "contentX"
        duration: carousel.turnDuration
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0] // ease in and out
    }

    Timer {
        id: autoTurn
        interval: idle.turnInterval
        repeat: true
        running: idle.count > 0 && idle.visible
        onTriggered: idle.turn()
    }

    // Every current picture is fetched to disk at once, so a turn never waits for the network; only the
    // page in view and its neighbours hold theirs decoded.
    PicturePrefetch {
        addresses: idle.pages
        onFailed: address => idle.pictureFailed(address, "Failed show ")
    }

    WidgetSliderIndicator {
        objectName: "WidgetIdle_indicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Scaling.h(20)
        count: idle.count
        currentIndex: idle.currentIndex
    }
}
