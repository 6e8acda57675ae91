/*
 * Holds one design layer as a struct of optionals and pairs each member with its JSON key in a
 * single visitor, so that reading and writing can share one list. A layer comes in through
 * fromJson, which fills the members and then drops an unknown colour theme. The small getters turn
 * stored text into flags and enums at the moment of asking and change nothing. Because absence is
 * kept as nullopt, code that combines layers can tell "not set here" from a real value such as 0
 * or an empty list.
 */
#pragma once

#include "CarriedRecords.h"
#include "DesignPresets.h"
#include "RecordFields.h"
#include "StyleOverrides.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// There is no enumerator for "not set"; getColorTheme returns an empty optional for that.
enum class ColorTheme { light, dark };
// Square is the fallback of getProductImageShape, so this enum needs no "unknown" value.
enum class ProductImageShape { square, rectangle };

// One layer of the design ("config" of the general settings, of a localization or of a brand). Nothing
// has a default here: a missing key stays missing, and is left out when written back. Most keys are
// only carried; the ones the screens read have a comment.
struct DesignConfig : JsonRecord<DesignConfig> {
    std::optional<QString> activeOrder;
    std::optional<QString> alarmEfood;
    std::optional<QString> androidNotificationIcon;
    std::optional<QString> appMetricaAppId;
    std::optional<QString> appMetricaKey;
    // Members typed Json put no type on the value at this level. The code that uses such a member
    // has to interpret it, as isDefaultUpperCase does for caps.
    std::optional<Json> appleTracking;
    std::optional<QString> avatarPlaceholderFemale; // profile placeholder
    std::optional<QString> avatarPlaceholderMale; // profile placeholder
    std::optional<QString> avatarPlaceholderNeutral; // profile placeholder
    std::optional<QString> backgroundDish; // how dish images are backed
    std::optional<QString> backgroundImage;
    std::optional<QColor> bannerLabelTextColor; // promotion label text
    std::optional<QString> brandCoverPlaceholder;
    std::optional<QList<ButtonBarSetting>> buttonBarSettings;
    // 0 is a set value and differs from a missing one, so test the optional and not the number.
    std::optional<double> buttonBorderRadius; // designed buttons
    std::optional<QColor> buttonPrimaryTextColor; // main designed button text
    std::optional<QColor> buttonSecondaryTextColor; // bonus block of the order panel
    // Stays raw so that it can be interpreted late: missing, or unreadable for asBool, both end as
    // capitals on.
    std::optional<Json> caps; // texts in capitals (missing: yes)
    std::optional<Json> catalogCartButtonEnabled;
    std::optional<fields::Named<TimeInterval>> categorySchedule;
    std::optional<QString> clickHouseUserName;
    std::optional<QString> clickHousePassword;
    std::optional<QString> codeType;
    std::optional<Json> collapseModifierList;
    // Kept apart from the three preset sections below; one layer can carry both kinds of colour
    // values at once.
    std::optional<ColorStyles> colorStyles; // colour overrides of the active preset
    std::optional<QString> colorTheme; // "light" or "dark"; any other text is dropped when read
    std::optional<Json> confirmationLoyaltyStatus;
    // The three sections are independent of the preset member: a layer that names "classic" can
    // still carry a basic section, and nothing here discards it.
    std::optional<DesignConfigBasicOptional> designConfigBasic;
    std::optional<DesignConfigClassicOptional> designConfigClassic;
    std::optional<DesignConfigModernOptional> designConfigModern;
    std::optional<QString> dishPlaceholder; // dish placeholder
    std::optional<QString> displayMode;
    std::optional<Json> emailVisibility;
    std::optional<QString> favoriteIconActive;
    std::optional<QString> favoriteIconDisable;
    std::optional<FontStyles> fontStyles; // style overrides of the active preset; font families
    std::optional<QString> headerLogo;
    std::optional<QColor> heartIconColor;
    std::optional<Json> hideAddButtonInProductCard;
    std::optional<QString> homescreenMap;
    std::optional<QString> ipadIos;
    std::optional<QString> itcTeamId;
    std::optional<QColor> level1;
    std::optional<QColor> level2;
    std::optional<QColor> level3;
    std::optional<QColor> level4;
    std::optional<QString> loyaltySystem;
    std::optional<Json> nearestTime;
    std::optional<QString> mapStyle;
    std::optional<MapsConfig> maps;
    std::optional<Json> menuPriceProductOnly;
    std::optional<QString> multibrandStartScreen;
    std::optional<Json> mychoice;
    std::optional<fields::Named<QStringList>> onboarding;
    std::optional<QString> preloaderFile; // image of the progress indicator
    std::optional<QColor> preloaderTone; // background of the progress view
    // Unlike colorTheme, an unknown text is kept here and is written back unchanged; isBasic,
    // isClassic and isModern are then all false.
    std::optional<QString> preset; // "basic", "classic" or "modern"
    std::optional<QString> productCardBorders;
    // Stored as text and not as the enum, so an unknown shape survives a read and write although
    // getProductImageShape treats it as square.
    std::optional<QString> productImageShape;
    std::optional<QColor> productListPriceTextColor; // price of recommendations
    std::optional<QString> promotionBannerPlaceholder; // promotion placeholder
    std::optional<DesignConfigQuestionnaire> questionnaire;
    std::optional<Json> restaurantForDeliveryShow;
    std::optional<double> roundedCard; // corner radius of promotion and recommendation cards
    std::optional<double> roundedCardMargin;
    std::optional<QStringList> serviceProducts;
    std::optional<QString> spentPointsType;
    std::optional<QString> spicesDishImage;
    std::optional<QString> splashScreenBackground;
    std::optional<QString> splashScreenBackgroundVideo;
    std::optional<QString> splashScreenLogo;
    std::optional<Json> splashScreenPreloader;
    std::optional<QString> splashScreenSurfaceColor;
    std::optional<QString> stampsDoneIcon;
    std::optional<QString> stopList;
    std::optional<QList<TapBarSetting>> tapbarSettings;
    std::optional<QColor> tabActiveTextColor;
    std::optional<QColor> tabBarIconActiveColor;
    std::optional<QString> teamId;
    std::optional<QString> timeChangingControl;

    // Use this to read a layer rather than fields::readRecord directly: the check of color_theme
    // happens here, and without it an unknown theme text would stay in the record.
    static DesignConfig fromJson(const Json& json);

    // A missing preset compares unequal to any text, so all three flags can be false together;
    // don't take "not basic and not classic" to mean modern. The comparison is exact, so "Basic"
    // matches none of them.
    bool isBasic() const { return preset == u"basic"; }
    bool isClassic() const { return preset == u"classic"; }
    bool isModern() const { return preset == u"modern"; }
    // Texts in capitals unless "caps" reads as no.
    bool isDefaultUpperCase() const;
    // Compares the text again although fromJson has filtered it, because colorTheme is a public
    // member and can be assigned after reading. An empty result means this layer has no say in the
    // theme.
    std::optional<ColorTheme> getColorTheme() const;
    // Only the exact text "rectangle" gives a rectangle; a missing key, "square" and a misspelling
    // all give a square. The caller therefore can't tell from the result whether the layer set a
    // shape.
    ProductImageShape getProductImageShape() const;
    // Replaces all three preset sections together and copies everything else. To change one
    // section, pass the current values of the other two: copyWith(newBasic, designConfigClassic,
    // designConfigModern). Passing nullopt removes a section.
    DesignConfig copyWith(std::optional<DesignConfigBasicOptional> basic,
        std::optional<DesignConfigClassicOptional> classic,
        std::optional<DesignConfigModernOptional> modern) const;

    // Self is deduced as const or non-const, so the same list serves a visitor that reads the
    // members and one that fills them. The visitor is called with many member types and has to
    // accept each of them. A new member needs a line here as well: without it the struct still
    // compiles, but a visitor never sees the member.
    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        // The string is the key in the stored settings and the second argument is the C++ name.
        // Renaming a member is harmless to existing data, while changing the string makes old
        // settings read as missing.
        field("active_order", self.activeOrder);
        field("alarm_efood", self.alarmEfood);
        field("android_notification_icon", self.androidNotificationIcon);
        field("app_metrica_app_id", self.appMetricaAppId);
        field("app_metrica_key", self.appMetricaKey);
        field("apple_tracking", self.appleTracking);
        field("avatar_placeholder_female", self.avatarPlaceholderFemale);
        field("avatar_placeholder_male", self.avatarPlaceholderMale);
        field("avatar_placeholder_neutral", self.avatarPlaceholderNeutral);
        field("background_dish", self.backgroundDish);
        field("background_image", self.backgroundImage);
        field("banner_label_text_color", self.bannerLabelTextColor);
        field("brand_cover_placeholder", self.brandCoverPlaceholder);
        field("button_bar_settings", self.buttonBarSettings);
        field("button_border_radius", self.buttonBorderRadius);
        field("button_primary_text_color", self.buttonPrimaryTextColor);
        field("button_secondary_text_color", self.buttonSecondaryTextColor);
        field("caps", self.caps);
        field("catalog_cart_button_enabled", self.catalogCartButtonEnabled);
        field("category_schedule", self.categorySchedule);
        field("click_house_user_name", self.clickHouseUserName);
        field("click_house_password", self.clickHousePassword);
        field("code_type", self.codeType);
        field("collapse_modifier_list", self.collapseModifierList);
        field("color_styles", self.colorStyles);
        field("color_theme", self.colorTheme);
        field("confirmation_loyalty_status", self.confirmationLoyaltyStatus);
        field("design_config_basic", self.designConfigBasic);
        field("design_config_classic", self.designConfigClassic);
        field("design_config_modern", self.designConfigModern);
        field("dish_placeholder", self.dishPlaceholder);
        field("display_mode", self.displayMode);
        field("email_visibility", self.emailVisibility);
        field("favorite_icon_active", self.favoriteIconActive);
        field("favorite_icon_disable", self.favoriteIconDisable);
        field("font_styles", self.fontStyles);
        field("header_logo", self.headerLogo);
        field("heart_icon_color", self.heartIconColor);
        field("hide_add_button_in_product_card", self.hideAddButtonInProductCard);
        field("homescreen_map", self.homescreenMap);
        field("ipad_ios", self.ipadIos);
        field("itc_team_id", self.itcTeamId);
        // The digit is set off by an underscore in the key, though not in the member name.
        field("level_1", self.level1);
        field("level_2", self.level2);
        field("level_3", self.level3);
        field("level_4", self.level4);
        field("loyalty_system", self.loyaltySystem);
        field("nearest_time", self.nearestTime);
        field("map_style", self.mapStyle);
        field("maps", self.maps);
        field("menu_price_product_only", self.menuPriceProductOnly);
        field("multibrand_start_screen", self.multibrandStartScreen);
        field("mychoice", self.mychoice);
        field("onboarding", self.onboarding);
        field("preloader_file", self.preloaderFile);
        field("preloader_tone", self.preloaderTone);
        field("preset", self.preset);
        field("product_card_borders", self.productCardBorders);
        field("product_image_shape", self.productImageShape);
        field("product_list_price_text_color", self.productListPriceTextColor);
        field("promotion_banner_placeholder", self.promotionBannerPlaceholder);
        field("questionnaire", self.questionnaire);
        field("restaurant_for_delivery_show", self.restaurantForDeliveryShow);
        field("rounded_card", self.roundedCard);
        field("rounded_card_margin", self.roundedCardMargin);
        field("service_products", self.serviceProducts);
        field("spent_points_type", self.spentPointsType);
        field("spices_dish_image", self.spicesDishImage);
        field("splash_screen_background", self.splashScreenBackground);
        field("splash_screen_background_video", self.splashScreenBackgroundVideo);
        field("splash_screen_logo", self.splashScreenLogo);
        field("splash_screen_preloader", self.splashScreenPreloader);
        field("splash_screen_surface_color", self.splashScreenSurfaceColor);
        field("stamps_done_icon", self.stampsDoneIcon);
        // This key is written with a hyphen, while the others use underscores; "stop_list" would
        // not match it.
        field("stop-list", self.stopList);
        field("tapbar_settings", self.tapbarSettings);
        field("tab_active_text_color", self.tabActiveTextColor);
        field("tab_bar_icon_active_color", self.tabBarIconActiveColor);
        field("team_id", self.teamId);
        field("time_changing_control", self.timeChangingControl);
    }
};
