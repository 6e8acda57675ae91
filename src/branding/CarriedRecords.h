#pragma once

#include "RecordFields.h"

#include <QString>

#include <optional>

// Records of the build configuration that this program does not read. They are parsed (so a value of
// the wrong type is caught) and written back unchanged with the rest of the document.

// "firebase_config" of the general settings.
struct FirebaseConfig : JsonRecord<FirebaseConfig> {
    QString androidPackageName;
    QString iosAppId;
    QString iosBundleId;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("android_package_name", self.androidPackageName);
        field("ios_app_id", self.iosAppId);
        field("ios_bundle_id", self.iosBundleId);
    }
};

// "maps" of a design.
struct MapsConfig : JsonRecord<MapsConfig> {
    QString mapService;
    QString homescreenMap;
    QString mapStyle;
    QString apiKey;
    QString yandexWebApiKey;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("map_service", self.mapService);
        field("homescreen_map", self.homescreenMap);
        field("map_style", self.mapStyle);
        field("api_key", self.apiKey);
        field("yandex_web_api_key", self.yandexWebApiKey);
    }
};

// "questionnaire" of a design: each value kept as written.
struct DesignConfigQuestionnaire : JsonRecord<DesignConfigQuestionnaire> {
    std::optional<Json> sex;
    std::optional<Json> email;
    std::optional<Json> lastName;
    std::optional<Json> birthDate;
    std::optional<Json> firstName;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("sex", self.sex);
        field("email", self.email);
        field("last_name", self.lastName);
        field("birth_date", self.birthDate);
        field("first_name", self.firstName);
    }
};

// An element of "tapbar_settings".
struct TapBarSetting : JsonRecord<TapBarSetting> {
    QString deeplink;
    QString icon;
    QString iconActive;
    qint64 order = 0;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("deeplink", self.deeplink);
        field("icon", self.icon);
        field("icon_active", self.iconActive);
        field("order", self.order);
    }
};

// An element of "button_bar_settings".
struct ButtonBarSetting : JsonRecord<ButtonBarSetting> {
    QString link;
    std::optional<Json> labels;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("link", self.link);
        field("labels", self.labels);
    }
};

// A value of "category_schedule".
struct TimeInterval : JsonRecord<TimeInterval> {
    QString from;
    QString to;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("from", self.from);
        field("to", self.to);
    }
};
