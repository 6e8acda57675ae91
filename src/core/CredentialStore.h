#pragma once

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Where credential values are persisted. Operations are asynchronous; reads report whether the
// backend itself works, so the store can fall back when it does not.
class CredentialBackend {
public:
    struct ReadResult {
        bool backendWorks = true;
        std::optional<QString> value;
    };

    virtual ~CredentialBackend() = default;
    virtual QString name() const = 0;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// The platform's protected store (Windows credential store, libsecret, ...).
std::unique_ptr<CredentialBackend> makeKeychainCredentialBackend(QString serviceName);
// A JSON file readable by the owner only; used when no keychain service runs.
std::unique_ptr<CredentialBackend> makeFileCredentialBackend(QString path);

// Holds the values of the credential keys in memory (reads are synchronous and see a write at once)
// and persists writes in the background, in order. When the protected store refuses a write, the value
// is kept in the fallback file instead; such values win over the protected store's at the next start
// and move back into it.
class CredentialStore {
public:
    CredentialStore(QStringList keys, std::unique_ptr<CredentialBackend> preferred,
        std::unique_ptr<CredentialBackend> fallback);
    ~CredentialStore();

    // Loads every key; moves values still found in the plain settings file into the protected store.
    QCoro::Task<> init(QSettings& plain);

    bool isCredentialKey(const QString& key) const { return _keys.contains(key); }
    std::optional<QString> get(const QString& key) const;
    void put(const QString& key, const QString& value);
    void remove(const QString& key);
    QString backendName() const;

private:
    struct Operation {
        QString key;
        std::optional<QString> value; // absent: remove
    };
    void enqueue(Operation op);
    QCoro::Task<> drain();
    QCoro::Task<> takeBackFallbackValues();

    QStringList _keys;
    std::unique_ptr<CredentialBackend> _preferred;
    std::unique_ptr<CredentialBackend> _fallback;
    CredentialBackend* _active = nullptr;
    QHash<QString, QString> _values;
    QSet<QString> _inFallback; // keys whose value sits in the fallback file although the preferred works
    QList<Operation> _pending;
    bool _draining = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
