/*
 * Holds the branding document as nested records: general settings, then localizations, each with
 * its brands, with a design configuration at each of these three levels. A record lists its JSON
 * keys and members once in visitFields, and the record helpers use that list for reading and for
 * writing. Localization and BuildConfig add their own fromJson for what a list cannot say. A
 * member left out of visitFields is not carried between JSON and the record unless such a function
 * handles it.
 */
#pragma once

#include "CarriedRecords.h"
#include "DesignConfig.h"
#include "RecordFields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A brand of a localization (carried only).
struct Brand : JsonRecord<Brand> {
    QString name;
    QString companyName;
    QString slug;
    DesignConfig config;

    // Self can be const or non-const, so one list serves writing from a const record as well as
    // reading into a fresh one.
    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("name", self.name);
        field("company_name", self.companyName);
        field("slug", self.slug);
        field("config", self.config);
    }
};

// Per-region settings (carried only). The server address always ends with "/".
struct Localization : JsonRecord<Localization> {
    QString name;
    QString serverUrl;
    DesignConfig designConfig;
    QStringList associatedDomains;
    QList<Brand> brands;

    // Only this step adds the closing slash; a default-constructed record has an empty serverUrl.
    static Localization fromJson(const Json& json);

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("name", self.name);
        field("server_url", self.serverUrl);
        // The JSON key is "config", though the member is named designConfig.
        field("config", self.designConfig);
        field("associated_domains", self.associatedDomains);
        field("brands", self.brands);
    }
};

// Application-wide settings and the base design layer.
struct GeneralConfig : JsonRecord<GeneralConfig> {
    QString title;
    QString slug;
    QString icon;
    QString iconBackgroundColor;
    QString appstoreAppId;
    QString googlePlayAppId;
    QString appGalleryAppId;
    QString intercomAppId;
    QString intercomIosApiKey;
    QString intercomAndroidApiKey;
    QString deepLinkSchema;
    QString vendorVersion;
    QString miniappAuthUrl;
    DesignConfig designConfig;
    // Optional, so settings without this block stay distinct from settings whose block has empty
    // fields.
    std::optional<FirebaseConfig> firebaseConfig;
    std::optional<QString> googleServicesConfig;
    std::optional<QString> googleServiceInfo;
    std::optional<QString> agconnectServices;

    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("title", self.title);
        field("slug", self.slug);
        field("icon", self.icon);
        field("icon_background_color", self.iconBackgroundColor);
        field("appstore_app_id", self.appstoreAppId);
        field("google_play_app_id", self.googlePlayAppId);
        field("app_gallery_app_id", self.appGalleryAppId);
        field("intercom_app_id", self.intercomAppId);
        field("intercom_ios_api_key", self.intercomIosApiKey);
        field("intercom_android_api_key", self.intercomAndroidApiKey);
        field("deep_link_schema", self.deepLinkSchema);
        field("vendor_version", self.vendorVersion);
        field("miniapp_auth_url", self.miniappAuthUrl);
        field("config", self.designConfig);
        field("firebase_config", self.firebaseConfig);
        field("google_services_config", self.googleServicesConfig);
        field("google_service_info", self.googleServiceInfo);
        field("agconnect_services", self.agconnectServices);
    }
};

// The build configuration: the document that brands the application.
struct BuildConfig : JsonRecord<BuildConfig> {
    GeneralConfig generalConfig;
    QList<Localization> localizations;
    // Starts as an object rather than null, so toJson writes an empty object when the document had
    // no texts.
    Json textsModel = Json::object();

    static BuildConfig fromJson(const Json& json);
    Json toJson() const;

    // The text override for a translation key: a text, or the "ru" text of an object.
    std::optional<QString> getTranslate(const QString& key) const;

    // texts_model is not in this list: fromJson and toJson carry it separately, and both must
    // change together if its key does.
    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("general_config", self.generalConfig);
        field("localizations", self.localizations);
    }
};
