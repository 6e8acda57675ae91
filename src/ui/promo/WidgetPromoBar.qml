import QtQuick
import GuestScreen
import GuestScreen.Services

// The promotions bar of the home screen's left column: an endless carousel of square pages (up to four
// recommended dishes to a page, then one page per promotion) that turns by itself every 6 s with a
// 500 ms ease-in-out and can be swiped; any page change, automatic or by hand, restarts the 6 s. The
// page indicator sits over its bottom edge. Empty without pages.
Item {
    id: bar

    property var promotions: []
    property var recommendations: []
    // The colour the bar stands on (the left column's), which rounds the corners of its pages and cards.
    property color backdropColor: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8,
                                                      Design.modern.colorBasicF0F0F0)

    readonly property alias pageCount: pages.pageCount
    readonly property int currentIndex: pages.pageCount > 0 ? pages.currentIndexFor(position) : 0
    readonly property real position: pager.width > 0 ? (pager.contentX - pager.originX) / pager.width : 0
    readonly property real cornerRadius: Design.isModern ? 0
                                         : Scaling.f(Design.roundedCard !== undefined ? Design.roundedCard : 16)
    readonly property real indicatorLift: Design.isClassic ? Scaling.h(10) : Scaling.h(20)
    readonly property real pageSide: Math.min(DisplayScale.isWideScreen ? Scaling.f(500) : Scaling.w(344),
                                              width, height)
    // The square screen's column is narrow: a page of dishes takes the bar's whole height there, so that its
    // cards are not cut down to the square's height and their names stay readable.
    readonly property real dishPageHeight: DisplayScale.isWideScreen ? pageSide : Math.max(pageSide, height)

    // One automatic turn: back to the middle of the strip when near its ends, then on to the next page.
    function turn() {
        if (!visible || pages.pageCount < 2 || pager.moving)
            return
        const next = pages.turnFrom(position)
        if (next.target === undefined)
            return
        if (next.jump >= 0)
            pager.contentX = pager.originX + next.jump * pager.width
        turnAnimation.to = pager.originX + next.target * pager.width
        turnAnimation.restart()
    }

    // Puts the carousel in the middle of its strip, on the given page.
    function showPage(index) {
        turnAnimation.stop()
        pager.positionViewAtIndex(pages.initialPage + index, ListView.Beginning)
    }

    // The page shown while the bar had a size, kept over a change of size.
    property int shownIndex: 0

    clip: true
    visible: pages.pageCount > 0
    onCurrentIndexChanged: {
        autoTurn.restart()
        if (pager.width > 0)
            shownIndex = currentIndex
    }

    PromoBarModel {
        id: pages
        promotions: bar.promotions || []
        recommendations: bar.recommendations || []
        // The carousel keeps its place when the lists change, unless that place no longer exists.
        onVirtualPageCountChanged: Qt.callLater(function() {
            if (bar.position < 0 || bar.position >= pages.virtualPageCount || pages.pageCount < 2)
                bar.showPage(0)
        })
    }

    AutoSizeGroup {
        id: nameSizes
    }

    // Every picture of the bar is on disk before its page turns up; only the pages in and beside view
    // hold theirs decoded.
    PicturePrefetch {
        addresses: pages.preloadPictures
    }
    PicturePrefetch {
        addresses: pages.preloadDishPhotos
        dishPhotos: true
    }

    ListView {
        id: pager
        objectName: "keyPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        interactive: pages.pageCount > 1
        cacheBuffer: Math.max(0, width)
        // Pages whose content stays keep their delegates when the lists change.
        model: pages.strip
        Component.onCompleted: bar.showPage(0)
        onWidthChanged: Qt.callLater(function() { bar.showPage(bar.shownIndex) })
        onMovementEnded: autoTurn.restart()

        delegate: Item {
            id: slot
            required property var page

            width: pager.width
            height: pager.height
            // Pages wholly outside the bar are not drawn: the software renderer does not clip the
            // card corners' shapes to the bar, so a neighbour page's corners showed beside it.
            visible: x + width > pager.contentX && x < pager.contentX + pager.width

            Item {
                width: bar.pageSide
                height: slot.page && slot.page.isPromotion ? bar.pageSide : bar.dishPageHeight
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom

                Item {
                    id: padded
                    anchors.fill: parent
                    anchors.leftMargin: Design.isModern ? Scaling.w(20) : 0
                    anchors.rightMargin: Design.isModern ? Scaling.w(20) : 0
                    anchors.topMargin: Design.isModern ? Scaling.h(20) : 0
                    anchors.bottomMargin: Design.isModern ? Scaling.h(20) : 0

                    Loader {
                        anchors.fill: parent
                        clip: true
                        sourceComponent: slot.page && slot.page.isPromotion ? promotionPage : dishesPage
                    }

                    RoundedCorners {
                        anchors.fill: parent
                        radius: bar.cornerRadius
                        color: bar.backdropColor
                    }
                }
            }

            Component {
                id: promotionPage

                WidgetPromo {
                    promotion: slot.page.promotion
                    single: pages.singlePromotion
                    barModel: pages
                }
            }

            Component {
                id: dishesPage

                Item {
                    id: dishes
                    readonly property real bottomPadding: bar.indicatorLift + 20 + Scaling.h(20)
                    readonly property real cellWidth: (width - Scaling.w(10)) / 2
                    readonly property real cellHeight: (height - bottomPadding - Scaling.h(10)) / 2

                    WidgetRecommendation {
                        visible: slot.page.singleDish
                        anchors.fill: parent
                        anchors.bottomMargin: dishes.bottomPadding
                        recommendation: slot.page.singleDish ? slot.page.dishes[0] : ({})
                        single: true
                        sizeGroup: nameSizes
                        backdropColor: bar.backdropColor
                    }

                    Column {
                        visible: !slot.page.singleDish
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: dishes.bottomPadding
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: Scaling.h(10)

                        Repeater {
                            model: slot.page.singleDish ? [] : slot.page.rows

                            Row {
                                id: row
                                required property var modelData
                                spacing: Scaling.w(10)
                                opacity: modelData.visible ? 1 : 0

                                Repeater {
                                    model: 2

                                    Item {
                                        id: cellSlot
                                        required property int index
                                        width: dishes.cellWidth
                                        height: dishes.cellHeight

                                        WidgetRecommendation {
                                            anchors.fill: parent
                                            visible: cellSlot.index < row.modelData.dishes.length
                                            recommendation: visible ? row.modelData.dishes[cellSlot.index] : ({})
                                            sizeGroup: row.modelData.visible ? nameSizes : null
                                            backdropColor: bar.backdropColor
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    WidgetSliderIndicator {
        objectName: "WidgetSliderIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bar.indicatorLift
        count: pages.pageCount
        currentIndex: bar.currentIndex
    }

    NumberAnimation {
        id: turnAnimation
        target: pager
        property: "contentX"
        duration: 500
        // The standard ease-in-out curve.
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Timer {
        id: autoTurn
        objectName: "WidgetPromoBar_timer"
        interval: 6000
        repeat: true
        running: bar.visible && pages.pageCount > 1
        onTriggered: bar.turn()
    }
}
