/*
 * Keeps credentials in memory and persists them through one of two backends, a system keychain or
 * a JSON file. init() picks the active backend, fills the memory copy and moves values left in
 * older places. After that put() and remove() change memory and the log mask first, then queue an
 * operation that a single drain() coroutine carries out in order. Await init() before the first
 * put(), because its loads write into the same map.
 */
#include "CredentialStore.h"

#include "IniText.h"
#include "Log.h"
#include "SecretMask.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <qt6keychain/keychain.h>

using namespace std::chrono_literals;

namespace {

// The log mask holds each key's current value (and the one before), not every value ever written.
QString maskOwner(const QString& key)
{
    return QStringLiteral("CredentialStore.") + key;
}

class KeychainBackend final : public CredentialBackend {
public:
    explicit KeychainBackend(QString service) : _service(std::move(service)) { }
    QString name() const override { return QStringLiteral("keychain"); }

    QCoro::Task<ReadResult> read(QString key) override
    {
        // The job is not deleted here because QKeychain jobs by default delete themselves once
        // they have finished.
        auto* job = new QKeychain::ReadPasswordJob(_service);
        job->setKey(key);
        job->start();
        // A keychain service that never answers counts as absent.
        const auto finished = co_await qCoro(job, &QKeychain::Job::finished, 5s);
        // On a timeout the job is not touched again. Reporting a backend that does not work makes
        // init() switch to the fallback.
        if (!finished)
            co_return ReadResult{false, std::nullopt};
        if (job->error() == QKeychain::NoError)
            co_return ReadResult{true, job->textData()};
        // A missing entry is a normal answer from a working keychain. Any other error, such as a
        // refused access, counts as a broken backend.
        co_return ReadResult{job->error() == QKeychain::EntryNotFound, std::nullopt};
    }

    QCoro::Task<bool> write(QString key, QString value) override
    {
        auto* job = new QKeychain::WritePasswordJob(_service);
        job->setKey(key);
        job->setTextData(value);
        job->start();
        const auto finished = co_await qCoro(job, &QKeychain::Job::finished, 5s);
        co_return finished && job->error() == QKeychain::NoError;
    }

    QCoro::Task<bool> remove(QString key) override
    {
        auto* job = new QKeychain::DeletePasswordJob(_service);
        job->setKey(key);
        job->start();
        const auto finished = co_await qCoro(job, &QKeychain::Job::finished, 5s);
        // Removing an entry that is not there succeeds, since the wanted state is already reached.
        co_return finished
            && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
    }

private:
    QString _service;
};

// Each operation reads the whole file, and a change writes it back whole. Nothing in these
// coroutines suspends, so on one thread a load and its save cannot be interleaved with another
// operation.
class FileBackend final : public CredentialBackend {
public:
    explicit FileBackend(QString path) : _path(std::move(path)) { }
    QString name() const override { return QStringLiteral("file ") + _path; }

    QCoro::Task<ReadResult> read(QString key) override
    {
        const QJsonObject all = load();
        // The backend is reported as working even when the file is missing or damaged, so a read
        // here never asks for a further fallback.
        if (!all.contains(key))
            co_return ReadResult{true, std::nullopt};
        co_return ReadResult{true, all.value(key).toString()};
    }

    QCoro::Task<bool> write(QString key, QString value) override
    {
        QJsonObject all = load();
        all.insert(key, value);
        co_return save(all);
    }

    QCoro::Task<bool> remove(QString key) override
    {
        QJsonObject all = load();
        if (!all.contains(key))
            co_return true;
        all.remove(key);
        co_return save(all);
    }

private:
    // A damaged file is set aside (kept for a person to look at) rather than read as empty: the next
    // save would otherwise overwrite whatever it still holds.
    QJsonObject load() const
    {
        QFile file(_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // Closed before the rename below, which Windows refuses for an open file.
        file.close();
        if (error.error == QJsonParseError::NoError && document.isObject())
            return document.object();
        const QString damaged = _path + QStringLiteral(".damaged");
        // QFile::rename does not overwrite, so an earlier damaged copy has to go first; only the
        // latest one is kept.
        QFile::remove(damaged);
        QFile::rename(_path, damaged);
        logE(QStringLiteral("Credential file is damaged, original moved to path[%1]").arg(damaged),
            error.errorString());
        return {};
    }

    bool save(const QJsonObject& all) const
    {
        QDir().mkpath(QFileInfo(_path).absolutePath());
        QSaveFile file(_path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Set before the content is written, so the values do not first land in a file with wider
        // permissions.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
        // QSaveFile remembers a failed write and then makes commit() return false, leaving the old
        // file in place. That is why the write above is not checked by itself.
        return file.commit();
    }

    QString _path;
};

} // namespace

std::unique_ptr<CredentialBackend> makeKeychainCredentialBackend(QString serviceName)
{
    return std::make_unique<KeychainBackend>(std::move(serviceName));
}

std::unique_ptr<CredentialBackend> makeFileCredentialBackend(QString path)
{
    return std::make_unique<FileBackend>(std::move(path));
}

CredentialStore::CredentialStore(QStringList keys, std::unique_ptr<CredentialBackend> preferred,
    std::unique_ptr<CredentialBackend> fallback)
    : _keys(std::move(keys)), _preferred(std::move(preferred)), _fallback(std::move(fallback))
{
}

CredentialStore::~CredentialStore()
{
    *_alive = false;
}

QCoro::Task<> CredentialStore::init(QSettings& plain)
{
    _active = _preferred.get();
    for (const QString& key : std::as_const(_keys)) {
        CredentialBackend::ReadResult result = co_await _active->read(key);
        // The switch happens at most once and holds for the remaining keys. The key that failed is
        // read again from the fallback, while keys already loaded keep their values.
        if (!result.backendWorks && _active != _fallback.get()) {
            logW(QStringLiteral("Protected credential storage unavailable, using backend[%1]")
                     .arg(_fallback->name()));
            _active = _fallback.get();
            result = co_await _active->read(key);
        }
        if (result.value) {
            _values.insert(key, *result.value);
            SecretMask::replace(maskOwner(key), {*result.value});
        }
    }
    // Equal names mean both backends are the same store, for example one file path. Taking back
    // would then write each value and remove it again from that same place.
    if (_active == _preferred.get() && _preferred->name() != _fallback->name())
        co_await takeBackFallbackValues();
    // Values written by versions that kept credentials in the plain settings file.
    for (const QString& key : std::as_const(_keys)) {
        if (!plain.contains(key))
            continue;
        const QString value = iniText(plain.value(key));
        // This step runs last, so a value in the plain settings replaces whatever the backends
        // gave for the key.
        SecretMask::replace(maskOwner(key), {value});
        _values.insert(key, value);
        const bool moved = co_await _active->write(key, value);
        // The plain copy goes only after the write has succeeded. After a failure it stays there,
        // and the next start tries again.
        if (moved) {
            plain.remove(key);
            plain.sync();
            logI(QStringLiteral("Credential moved to protected storage key[%1]").arg(key));
        } else {
            logE(QStringLiteral("Credential could not be moved to protected storage key[%1]").arg(key));
        }
    }
}

QCoro::Task<> CredentialStore::takeBackFallbackValues()
{
    // A value in the fallback file was written in a run where the protected store failed, so it is
    // newer than what the protected store holds: it wins and moves back.
    for (const QString& key : std::as_const(_keys)) {
        const CredentialBackend::ReadResult kept = co_await _fallback->read(key);
        if (!kept.value)
            continue;
        _values.insert(key, *kept.value);
        SecretMask::replace(maskOwner(key), {*kept.value});
        // Write first, then remove: if either step fails, the value still exists in at least one
        // store. The && keeps a failed write from reaching the removal.
        if (co_await _preferred->write(key, *kept.value) && co_await _fallback->remove(key)) {
            logI(QStringLiteral("Credential moved back to protected storage key[%1]").arg(key));
        } else {
            // Also reached when the write worked and only the removal failed. The mark tells
            // drain() to clear the old copy after the next successful operation on this key.
            _inFallback.insert(key);
            logE(QStringLiteral("Credential could not be moved back to protected storage key[%1]").arg(key));
        }
    }
}

std::optional<QString> CredentialStore::get(const QString& key) const
{
    const auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return std::nullopt;
    return *it;
}

void CredentialStore::put(const QString& key, const QString& value)
{
    // Masked first, because enqueue() may start persisting, and logging, before it returns.
    SecretMask::replace(maskOwner(key), {value});
    _values.insert(key, value);
    enqueue({key, value});
}

void CredentialStore::remove(const QString& key)
{
    SecretMask::replace(maskOwner(key), {});
    _values.remove(key);
    enqueue({key, std::nullopt});
}

QString CredentialStore::backendName() const
{
    return _active ? _active->name() : QString();
}

void CredentialStore::enqueue(Operation op)
{
    _pending.append(std::move(op));
    // A QCoro task starts running at the call, so drain() has set its flag before it can suspend.
    // Operations added meanwhile only join the list; a second drain() could let a later write
    // overtake an earlier one.
    if (!_draining)
        drain();
}

QCoro::Task<> CredentialStore::drain()
{
    _draining = true;
    // This copy of the shared flag lives in the coroutine and outlasts the store, whose destructor
    // sets it to false.
    const auto alive = _alive;
    // Chosen once for the whole run of the loop; before init() has set a backend, the preferred
    // one is used.
    CredentialBackend* backend = _active ? _active : _preferred.get();
    while (*alive && !_pending.isEmpty()) {
        const Operation op = _pending.takeFirst();
        bool ok = op.value ? co_await backend->write(op.key, *op.value) : co_await backend->remove(op.key);
        // The store may have been destroyed during the wait, so its members must not be read
        // before this check.
        if (!*alive)
            co_return;
        if (backend != _fallback.get()) {
            // Only a failed write has a value to rescue. A failed removal goes on to the error
            // line below.
            if (!ok && op.value) {
                // Keep the value rather than lose it; it moves back at the next start.
                ok = co_await _fallback->write(op.key, *op.value);
                if (!*alive)
                    co_return;
                if (ok) {
                    _inFallback.insert(op.key);
                    logW(QStringLiteral("Protected credential storage refused the value, kept in backend[%1] "
                                        "key[%2]")
                             .arg(_fallback->name(), op.key));
                }
            } else if (ok && _inFallback.contains(op.key)) {
                // An older value left in the fallback file would win over this one at the next start.
                if (co_await _fallback->remove(op.key))
                    _inFallback.remove(op.key);
                if (!*alive)
                    co_return;
            }
        }
        if (!ok)
            logE(QStringLiteral("Credential could not be saved key[%1]").arg(op.key));
    }
    _draining = false;
}
