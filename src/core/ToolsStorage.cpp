/*
 * Routes text values by key: those the credential store claims go there, the others to an INI file
 * through QSettings. init has to run first, as it opens the file, rebuilds a damaged one and hands
 * the settings to the credential store. Reads and writes of strings are logged with credential
 * values masked.
 */
#include "ToolsStorage.h"

#include "IniText.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString tag = QStringLiteral("ToolsStorage");

QString defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/GuestScreen/guest-screen.ini");
}

// The file backend's credentials.json lies beside the settings file, so a custom settings path
// moves both.
std::unique_ptr<CredentialStore> defaultCredentialStore(const QString& settingsPath)
{
    const QString fallbackPath = QFileInfo(settingsPath).absolutePath() + QStringLiteral("/credentials.json");
    return std::make_unique<CredentialStore>(ToolsStorage::credentialKeys(),
        makeKeychainCredentialBackend(QStringLiteral("guest-screen")),
        makeFileCredentialBackend(fallbackPath));
}
} // namespace

const QStringList& ToolsStorage::credentialKeys()
{
    static const QStringList keys{QStringLiteral("ServiceAuth.keyStorageAuthData"),
        QStringLiteral("ServiceTerminals.keyStorage"), QStringLiteral("ServiceOrvaneAdapter.keyDebugSecret")};
    return keys;
}

ToolsStorage::ToolsStorage(QString settingsPath, std::unique_ptr<CredentialStore> credentials)
    : _path(settingsPath.isEmpty() ? defaultSettingsPath() : std::move(settingsPath))
    , _credentials(credentials ? std::move(credentials) : defaultCredentialStore(_path))
{
}

ToolsStorage::~ToolsStorage() = default;

QString ToolsStorage::settingsPath() const
{
    return _path;
}

QCoro::Task<> ToolsStorage::init()
{
    // An open settings object marks the work as begun, so a repeated call does nothing.
    if (_settings)
        co_return;
    QDir().mkpath(QFileInfo(_path).absolutePath());
    _settings = std::make_unique<QSettings>(_path, QSettings::IniFormat);
    if (_settings->status() == QSettings::FormatError) {
        // A damaged file must not stop the start: keep what could still be read, set the rest aside.
        QVariantMap readable;
        for (const QString& key : _settings->allKeys())
            readable.insert(key, _settings->value(key));
        // Destroyed before the rename, so that it neither holds the file nor writes to it while it
        // moves.
        _settings.reset();
        const QString damaged = _path + QStringLiteral(".damaged");
        // QFile::rename does not overwrite, so an earlier damaged copy has to go first; just the
        // latest one is kept.
        QFile::remove(damaged);
        QFile::rename(_path, damaged);
        logE(QStringLiteral("Settings file is damaged, kept keys[%1], original moved to path[%2]")
                 .arg(readable.keys().join(QLatin1Char(',')), damaged));
        _settings = std::make_unique<QSettings>(_path, QSettings::IniFormat);
        for (auto it = readable.cbegin(); it != readable.cend(); ++it)
            _settings->setValue(it.key(), it.value());
        // Writes the kept values out now instead of at a later pass of the event loop, before the
        // credential store starts work.
        _settings->sync();
    }
    co_await _credentials->init(*_settings);
}

QSettings& ToolsStorage::settings()
{
    // Use before init is a programming error and throws here instead of dereferencing a null
    // pointer.
    if (!_settings)
        throw std::logic_error("ToolsStorage used before init");
    return *_settings;
}

QString ToolsStorage::shown(const QString& key, const QString& value) const
{
    // The mask has a fixed length, so the log does not tell even how long the credential is.
    return _credentials->isCredentialKey(key) ? QString::fromLatin1(mask) : value;
}

std::optional<QString> ToolsStorage::read(const QString& key)
{
    if (_credentials->isCredentialKey(key))
        return _credentials->get(key);
    const QVariant value = settings().value(key);
    // An invalid QVariant means the key is absent; getStringNullable passes that on, while
    // getString turns it into an empty string.
    if (!value.isValid())
        return std::nullopt;
    return iniText(value);
}

QString ToolsStorage::getString(const QString& key)
{
    return getStringNullable(key).value_or(QString());
}

std::optional<QString> ToolsStorage::getStringNullable(const QString& key)
{
    const std::optional<QString> value = read(key);
    TaggedLogger::info(tag,
        QStringLiteral("getString[%1][%2]").arg(key, value ? shown(key, *value) : QStringLiteral("null")));
    return value;
}

void ToolsStorage::putString(const QString& key, const QString& value)
{
    TaggedLogger::info(tag, QStringLiteral("putString[%1][%2]").arg(key, shown(key, value)));
    if (_credentials->isCredentialKey(key)) {
        _credentials->put(key, value);
        return;
    }
    settings().setValue(key, value);
}

bool ToolsStorage::getBool(const QString& key, bool withLogs)
{
    bool flag = false;
    // Just the word true counts, in any letter case: "TRUE" gives true, while "1", "yes" and a
    // missing key give false.
    if (const std::optional<QString> value = read(key))
        flag = value->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (withLogs)
        TaggedLogger::info(tag,
            QStringLiteral("getString[%1][%2]")
                .arg(key, flag ? QStringLiteral("true") : QStringLiteral("false")));
    return flag;
}

void ToolsStorage::putBool(const QString& key, bool value)
{
    TaggedLogger::info(tag,
        QStringLiteral("putString[%1][%2]")
            .arg(key, value ? QStringLiteral("true") : QStringLiteral("false")));
    // QSettings writes a bool to an INI file as the word true or false, the form getBool compares
    // with.
    settings().setValue(key, value);
}

void ToolsStorage::remove(const QString& key)
{
    if (_credentials->isCredentialKey(key))
        _credentials->remove(key);
    else
        settings().remove(key);
    TaggedLogger::info(tag, QStringLiteral("remove[%1]").arg(key));
}
