import QtQuick
import GuestScreen
import GuestScreen.Services

// The summary under the order: the order's cost, the discount, the points spent and, large, the total
// to pay, rounded by the terminal's rule. The discount and the total count to their new values.
Column {
    id: summary

    property var model // the OrderPanelModel of the panel

    readonly property var rowStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)

    rightPadding: Scaling.w(5)

    WidgetOrderSummaryRow {
        width: summary.width - summary.rightPadding
        textStyle: summary.rowStyle
        label: Translations.upperTexts.orderSummaryName

        AppText {
            objectName: "WidgetOrderSummary_cost"
            textStyle: summary.rowStyle
            color: HomeColors.text
            text: summary.model.costText
        }
    }
    Item { width: 1; height: Scaling.h(9) }
    WidgetAppDivider { width: summary.width - summary.rightPadding }
    Item { width: 1; height: Scaling.h(9) }
    WidgetOrderSummaryRow {
        width: summary.width - summary.rightPadding
        textStyle: summary.rowStyle
        label: Translations.upperTexts.orderSummaryDiscount

        Row {
            readonly property color color: summary.model.discount > 0 ? HomeColors.text : HomeColors.muted

            WidgetAnimatedCounter {
                objectName: "WidgetOrderSummary_discount"
                textStyle: summary.rowStyle
                color: parent.color
                value: summary.model.discount
                precision: summary.model.discountPrecision
                prefix: summary.model.discount > 0 ? "—" : ""
            }
            AppText {
                textStyle: summary.rowStyle
                color: parent.color
                text: " ₽"
            }
        }
    }
    Item { width: 1; height: Scaling.h(10) }
    WidgetAppDivider { width: summary.width - summary.rightPadding }
    Item { width: 1; height: Scaling.h(10) }
    WidgetOrderSummaryRow {
        width: summary.width - summary.rightPadding
        textStyle: summary.rowStyle
        label: Translations.upperTexts.orderSummaryPoints

        AppText {
            objectName: "WidgetOrderSummary_pointsSpent"
            textStyle: summary.rowStyle
            color: summary.model.hasPointsSpent ? HomeColors.accent : HomeColors.muted
            text: summary.model.pointsSpentText
        }
    }
    Item { width: 1; height: Scaling.h(9) }
    WidgetAppDivider { width: summary.width - summary.rightPadding }
    Item { width: 1; height: Scaling.h(9) }
    Item {
        width: summary.width - summary.rightPadding
        height: total.implicitHeight

        AppText {
            id: totalLabel
            objectName: "WidgetOrderSummary_totalLabel"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Scaling.h(4)
            textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20, Design.modern.styleMedium20)
            color: HomeColors.text
            text: Translations.upperTexts.orderSummaryTotal
        }
        WidgetAnimatedCounter {
            id: total
            objectName: "WidgetOrderSummary_total"
            anchors.right: parent.right
            // A huge total shrinks to the room beside the label instead of running over it.
            width: parent.width - totalLabel.implicitWidth - Scaling.w(10)
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignBottom
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            textStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleBasic60, Design.modern.styleBasic60)
            color: HomeColors.text
            value: summary.model.total
            precision: summary.model.totalPrecision
            separator: summary.model.totalSeparator
            suffix: " ₽"
        }
    }
}
