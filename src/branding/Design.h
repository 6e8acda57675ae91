#pragma once

#include "DesignPresets.h"
#include "ToolsEventBus.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class ServiceOrvaneDesign;

// The design as QML reads it (registered as the singleton "Design"): the active preset and colour
// theme, the three complete preset records with their getters (`Design.basic.colorGeneralFF1E1E`,
// `Design.classic.styleTitle70`), the design values the screens read (missing ones are undefined), and
// the per-preset choice: `Design.configSwitch(a, b, c)`, `Design.textSwitch(basicStyle,
// classicStyle, modernStyle)`, `Design.onlyBasic(component)` and `Design.onlyModern(component)`. The
// preset flags and `preset` tell the preset that is drawn, the same one configSwitch picks. Every property
// notifies `designChanged` on EventDesignUpdate and when the screen scale changes, so bindings re-evaluate.
class Design : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString preset READ preset NOTIFY designChanged)
    Q_PROPERTY(QString colorTheme READ colorTheme NOTIFY designChanged)
    Q_PROPERTY(bool isBasic READ isBasic NOTIFY designChanged)
    Q_PROPERTY(bool isClassic READ isClassic NOTIFY designChanged)
    Q_PROPERTY(bool isModern READ isModern NOTIFY designChanged)
    Q_PROPERTY(bool isLight READ isLight NOTIFY designChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY designChanged)
    Q_PROPERTY(bool isDefaultUpperCase READ isDefaultUpperCase NOTIFY designChanged)
    Q_PROPERTY(double dividerSize READ dividerSize NOTIFY designChanged)
    Q_PROPERTY(DesignConfigBasic basic READ basic NOTIFY designChanged)
    Q_PROPERTY(DesignConfigClassic classic READ classic NOTIFY designChanged)
    Q_PROPERTY(DesignConfigModern modern READ modern NOTIFY designChanged)
    Q_PROPERTY(QVariant avatarPlaceholderFemale READ avatarPlaceholderFemale NOTIFY designChanged)
    Q_PROPERTY(QVariant avatarPlaceholderMale READ avatarPlaceholderMale NOTIFY designChanged)
    Q_PROPERTY(QVariant avatarPlaceholderNeutral READ avatarPlaceholderNeutral NOTIFY designChanged)
    Q_PROPERTY(QVariant backgroundDish READ backgroundDish NOTIFY designChanged)
    Q_PROPERTY(QVariant bannerLabelTextColor READ bannerLabelTextColor NOTIFY designChanged)
    Q_PROPERTY(QVariant buttonBorderRadius READ buttonBorderRadius NOTIFY designChanged)
    Q_PROPERTY(QVariant buttonPrimaryTextColor READ buttonPrimaryTextColor NOTIFY designChanged)
    Q_PROPERTY(QVariant buttonSecondaryTextColor READ buttonSecondaryTextColor NOTIFY designChanged)
    Q_PROPERTY(QVariant dishPlaceholder READ dishPlaceholder NOTIFY designChanged)
    Q_PROPERTY(QVariant preloaderFile READ preloaderFile NOTIFY designChanged)
    Q_PROPERTY(QVariant preloaderTone READ preloaderTone NOTIFY designChanged)
    Q_PROPERTY(QVariant productListPriceTextColor READ productListPriceTextColor NOTIFY designChanged)
    Q_PROPERTY(QVariant promotionBannerPlaceholder READ promotionBannerPlaceholder NOTIFY designChanged)
    Q_PROPERTY(QVariant roundedCard READ roundedCard NOTIFY designChanged)
    Q_PROPERTY(bool isProductImageRectangle READ isProductImageRectangle NOTIFY designChanged)

public:
    // Reads the registered ServiceOrvaneDesign; follows the registered event bus and screen scale.
    explicit Design(QObject* parent = nullptr);

    QString preset() const;
    QString colorTheme() const;
    bool isBasic() const;
    bool isClassic() const;
    bool isModern() const;
    bool isLight() const;
    bool isDark() const;
    bool isDefaultUpperCase() const;
    double dividerSize() const;
    DesignConfigBasic basic() const;
    DesignConfigClassic classic() const;
    DesignConfigModern modern() const;
    QVariant avatarPlaceholderFemale() const;
    QVariant avatarPlaceholderMale() const;
    QVariant avatarPlaceholderNeutral() const;
    QVariant backgroundDish() const;
    QVariant bannerLabelTextColor() const;
    QVariant buttonBorderRadius() const;
    QVariant buttonPrimaryTextColor() const;
    QVariant buttonSecondaryTextColor() const;
    QVariant dishPlaceholder() const;
    QVariant preloaderFile() const;
    QVariant preloaderTone() const;
    QVariant productListPriceTextColor() const;
    QVariant promotionBannerPlaceholder() const;
    QVariant roundedCard() const;
    bool isProductImageRectangle() const;

    // The argument of the active preset.
    Q_INVOKABLE QVariant configSwitch(
        const QVariant& basic, const QVariant& classic, const QVariant& modern) const;
    // The style of the active preset, its size scaled to the screen.
    Q_INVOKABLE TextStyle textSwitch(
        const TextStyle& basic, const TextStyle& classic, const TextStyle& modern) const;
    // The style's font at another weight (100 … 900), for the places that draw a style heavier or lighter.
    Q_INVOKABLE QFont fontWithWeight(const TextStyle& style, int weight) const;
    // The value (typically a Component for a Loader) in the basic / modern preset, null otherwise.
    Q_INVOKABLE QVariant onlyBasic(const QVariant& value) const;
    Q_INVOKABLE QVariant onlyModern(const QVariant& value) const;
    Q_INVOKABLE QString toUpperCaseIfDefault(const QString& text) const;

signals:
    void designChanged();

private:
    std::shared_ptr<ServiceOrvaneDesign> _design;
    EventBusSubscription _designSubscription;
};
