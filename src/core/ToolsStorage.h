#pragma once

#include "CredentialStore.h"

#include <QCoroTask>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The settings store: every persisted value of the program goes through it. Plain values live in an
// INI file in the per-user config location; the credential keys live in the protected credential
// store. Reads are synchronous and see every earlier write at once.
class ToolsStorage {
public:
    static const QStringList& credentialKeys();
    static constexpr auto mask = "********";

    // An empty path means the per-user location of organisation "GuestScreen", application "guest-screen".
    explicit ToolsStorage(QString settingsPath = {}, std::unique_ptr<CredentialStore> credentials = {});
    ~ToolsStorage();

    QCoro::Task<> init();
    bool isInitialised() const { return _settings != nullptr; }

    QString getString(const QString& key);
    std::optional<QString> getStringNullable(const QString& key);
    void putString(const QString& key, const QString& value);
    bool getBool(const QString& key, bool withLogs = true);
    void putBool(const QString& key, bool value);
    void remove(const QString& key);

    QString settingsPath() const;

private:
    std::optional<QString> read(const QString& key);
    QString shown(const QString& key, const QString& value) const;
    QSettings& settings();

    QString _path;
    std::unique_ptr<QSettings> _settings;
    std::unique_ptr<CredentialStore> _credentials;
};
