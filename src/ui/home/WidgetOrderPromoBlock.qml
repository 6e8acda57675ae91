import QtQuick
import GuestScreen
import GuestScreen.Services

// The loyalty tiles under the order lines: how many promotions apply and, when the order earns points,
// how many it will earn.
Row {
    id: block

    property int promotionsApplied
    property bool bonusEarnEnabled
    property bool hasClient
    property real pointsEarned

    spacing: Scaling.w(10)

    readonly property real tileWidth: bonusEarnEnabled ? (width - spacing) / 2 : width
    readonly property var labelStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
    readonly property var numberStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)

    WidgetOrderTile {
        id: promotionsTile
        objectName: "WidgetOrder_promotions"
        width: block.tileWidth
        height: block.height
        highlighted: block.promotionsApplied > 0
        labelStyle: block.labelStyle
        label: Translations.upperTexts.orderPromotions

        AppText {
            objectName: "WidgetOrder_promotionsApplied"
            textStyle: block.numberStyle
            color: promotionsTile.textColor
            text: String(block.promotionsApplied)
        }
    }

    WidgetOrderTile {
        id: bonusesTile
        objectName: "WidgetOrder_bonuses"
        width: block.tileWidth
        height: block.height
        visible: block.bonusEarnEnabled
        highlighted: block.pointsEarned > 0
        labelStyle: block.labelStyle
        label: block.hasClient ? Translations.upperTexts.orderFutureBonuses : Translations.upperTexts.orderFutureBonusesAnonym

        WidgetAnimatedCounter {
            objectName: "WidgetOrder_pointsEarned"
            textStyle: block.numberStyle
            color: bonusesTile.textColor
            value: block.pointsEarned
            prefix: block.pointsEarned >= 1 ? "+ " : ""
        }
    }
}
