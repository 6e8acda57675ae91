#include "AsyncTest.h"
#include "LogProbe.h"
#include "Logger.h"
#include "TestMain.h"
#include "ToolsStorage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

using testsupport::awaitTask;

namespace {
// The tests rely on this key being among ToolsStorage::credentialKeys(), which sends it to the
// credential store and not to the INI file.
const QString authKey = QStringLiteral("ServiceAuth.keyStorageAuthData");
// Made-up tokens with easily found endings: the tests search the log for "secret-access" and
// "secret-refresh" to prove that the text was masked.
const QString tokenJson
    = QStringLiteral(R"({"access_token":"eyJ-secret-access","refresh_token":"eyJ-secret-refresh"})");

// A keychain that is not running: every read reports the backend as unusable.
class AbsentKeychain final : public CredentialBackend {
public:
    QString name() const override { return QStringLiteral("absent keychain"); }
    // The first field says whether the backend could be used at all. {false, nullopt} therefore
    // differs from {true, nullopt}, which means a working keychain without such an entry.
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{false, std::nullopt}; }
    QCoro::Task<bool> write(QString, QString) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return false; }
};

// A keychain whose entries outlive the store (they stand for the system's keychain across runs); it can
// be switched to not answer at all, or to refuse writes.
class MemoryKeychain final : public CredentialBackend {
public:
    // Static because each store owns its backend and destroys it, while the entries must stay for
    // the next store. Nothing clears them between tests, so a test that uses this class has to set
    // them first.
    static inline QHash<QString, QString> entries;
    // Absent fails reads and writes alike. RefusesWrites still answers reads, so an older entry
    // stays visible although it can be neither replaced nor removed.
    enum class Mode { Works, Absent, RefusesWrites };
    explicit MemoryKeychain(Mode mode) : _mode(mode) { }
    QString name() const override { return QStringLiteral("memory keychain"); }
    QCoro::Task<ReadResult> read(QString key) override
    {
        if (_mode == Mode::Absent)
            co_return ReadResult{false, std::nullopt};
        co_return ReadResult{true, entries.contains(key) ? std::optional(entries.value(key)) : std::nullopt};
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        // Both other modes fail here and leave the entry as it was; that is how an outdated value
        // comes to remain in the keychain.
        if (_mode != Mode::Works)
            co_return false;
        entries.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        if (_mode != Mode::Works)
            co_return false;
        entries.remove(key);
        co_return true;
    }

private:
    Mode _mode;
};

using testsupport::loggedLines;

// A file that is missing or not valid JSON gives an empty object rather than an error. The QTRY
// checks depend on this: they call it again and again while the store may not have written the
// file yet.
QJsonObject readJsonFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

// All tests work in one temporary directory, which is deleted together with the test object.
class TestSettingsStore : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    QString iniPath() const { return _dir.path() + "/settings.ini"; }
    QString credentialPath() const { return _dir.path() + "/credentials.json"; }

    // Without a given backend, the preferred one and the fallback are the same kind of file
    // backend on the same path, so credentials can be checked in that file. The store is handed
    // out only after its init task has ended, so loading and migration are finished when a test
    // begins to use it.
    std::unique_ptr<ToolsStorage> openStore(std::unique_ptr<CredentialBackend> preferred = {})
    {
        if (!preferred)
            preferred = makeFileCredentialBackend(credentialPath());
        auto store = std::make_unique<ToolsStorage>(iniPath(),
            std::make_unique<CredentialStore>(ToolsStorage::credentialKeys(), std::move(preferred),
                makeFileCredentialBackend(credentialPath())));
        awaitTask(store->init());
        return store;
    }

private slots:
    // Runs before each test and removes what the one before left in the shared directory, since a
    // leftover value or credential file would be loaded by the next store.
    void init()
    {
        QFile::remove(iniPath());
        QFile::remove(credentialPath());
        QFile::remove(credentialPath() + ".damaged");
        LoggerRegistry::registerLogger(false);
    }

    void missingValuesHaveDefaultsAndAreLogged()
    {
        auto store = openStore();
        QCOMPARE(store->getString(QStringLiteral("ServicePayloads.keyPayload")), QString());
        // getString turns a missing value into an empty string; only the nullable form tells
        // missing from empty.
        QVERIFY(!store->getStringNullable(QStringLiteral("ServicePayloads.keyPayload")).has_value());
        QCOMPARE(store->getBool(QStringLiteral("ServiceDebug.keySlowRequests")), false);
        const QStringList lines = loggedLines();
        QVERIFY(lines.at(0).endsWith("[I] ToolsStorage getString[ServicePayloads.keyPayload][null]"));
        QVERIFY(lines.at(2).endsWith("[I] ToolsStorage getString[ServiceDebug.keySlowRequests][false]"));
    }

    void valuesSurviveAReopen()
    {
        // Comma, semicolon, quotes and backslash all have a meaning of their own in an INI file,
        // so the value survives only if it is escaped on writing.
        const QString tricky = QStringLiteral(R"(a,b;c "quoted" \ back)");
        {
            // The inner block destroys this store before the next one opens, so the values read
            // afterwards have to come from the file.
            auto store = openStore();
            store->putString(QStringLiteral("ServiceDevice.keyDeviceName"), tricky);
            store->putBool(QStringLiteral("ServiceDebug.keyCachedLogsInFile"), true);
            QCOMPARE(store->getString(QStringLiteral("ServiceDevice.keyDeviceName")), tricky); // seen at once
        }
        auto reopened = openStore();
        QCOMPARE(reopened->getString(QStringLiteral("ServiceDevice.keyDeviceName")), tricky);
        QVERIFY(reopened->getBool(QStringLiteral("ServiceDebug.keyCachedLogsInFile")));
        reopened->remove(QStringLiteral("ServiceDevice.keyDeviceName"));
        // The log is checked before the next read, because that read would add a line of its own
        // after this one.
        QVERIFY(loggedLines().last().endsWith("ToolsStorage remove[ServiceDevice.keyDeviceName]"));
        QVERIFY(!reopened->getStringNullable(QStringLiteral("ServiceDevice.keyDeviceName")));
    }

    void getBoolWithoutLogsWritesNothing()
    {
        auto store = openStore();
        const auto before = loggedLines().size();
        // The second argument turns logging off for this one read, so the number of lines must
        // stay the same.
        store->getBool(QStringLiteral("ServiceOrvaneDebug.keyDebugEnabled"), false);
        QCOMPARE(loggedLines().size(), before);
    }

    void credentialsNeverReachThePlainFileOrTheLog()
    {
        {
            auto store = openStore();
            store->putString(authKey, tokenJson);
            QCOMPARE(store->getString(authKey), tokenJson);
            // The credential is written in the background: getString returns the new value at
            // once, while the file may follow a little later, hence the polling.
            QTRY_VERIFY(readJsonFile(credentialPath()).value(authKey).toString() == tokenJson);
        }
        // A separate QSettings looks at the file itself, past the store, which would find the
        // value in the credential file.
        QSettings plain(iniPath(), QSettings::IniFormat);
        QVERIFY(!plain.contains(authKey));
        // Qt reports the owner's rights a second time as those of the current user, so these four
        // flags mean read and write for the owner alone. The comparison is exact: one more right
        // for the group or others fails it.
        QVERIFY(QFile::permissions(credentialPath())
            == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser));

        auto reopened = openStore();
        QCOMPARE(reopened->getString(authKey), tokenJson);
        // The log now covers the write and the reads of both stores. The key stays readable in it,
        // while the value is replaced by the mask.
        const QString log = loggedLines().join('\n');
        QVERIFY(log.contains("putString[ServiceAuth.keyStorageAuthData][********]"));
        QVERIFY(log.contains("getString[ServiceAuth.keyStorageAuthData][********]"));
        QVERIFY(!log.contains("secret-access"));
    }

    void plainCredentialIsMigratedAtInit()
    {
        {
            // Puts the credential straight into the INI file, as if stored before such keys were
            // kept apart. The block ends before the store opens, so that QSettings has written the
            // file by then.
            QSettings plain(iniPath(), QSettings::IniFormat);
            plain.setValue(authKey, tokenJson);
            plain.setValue(QStringLiteral("ServicePayloads.keyPayload"), QStringLiteral("{}"));
        }
        auto store = openStore();
        QCOMPARE(store->getString(authKey), tokenJson);
        QSettings plain(iniPath(), QSettings::IniFormat);
        QVERIFY(!plain.contains(authKey));
        QVERIFY(plain.contains(QStringLiteral("ServicePayloads.keyPayload"))); // ordinary keys stay
        // Checked without polling: openStore waits for init, and by then the value must already be
        // in its new place.
        QCOMPARE(readJsonFile(credentialPath()).value(authKey).toString(), tokenJson);
        // Even a value that was never logged by the store is masked from now on.
        LoggerRegistry::logger().log(LogLevel::Info, tokenJson);
        QVERIFY(!loggedLines().last().contains("secret-refresh"));
    }

    void absentKeychainFallsBackToTheFileWithOneWarning()
    {
        // This backend fails each call, yet the user of the store notices nothing: the value lands
        // in the file.
        auto store = openStore(std::make_unique<AbsentKeychain>());
        store->putString(authKey, tokenJson);
        QTRY_VERIFY(readJsonFile(credentialPath()).contains(authKey));
        // Exactly one warning is expected, however many calls to the keychain fail.
        const QStringList warnings = loggedLines().filter("[W]");
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains("Protected credential storage unavailable"));
    }

    void damagedFileKeepsWhatCanBeReadAndStarts()
    {
        {
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Two good keys are followed by a section header without its closing bracket and by
            // garbage. The good keys must be recovered, and the damaged file must be kept under
            // another name.
            file.write("[General]\nServiceDevice.keyDeviceName=kiosk-7\nToolsFigma.figmaEnabledKey=true\n"
                       "[broken\n\x01\x02 garbage [[[\n");
        }
        auto store = openStore();
        QVERIFY(QFile::exists(iniPath() + ".damaged"));
        QVERIFY(loggedLines().filter("[E]").first().contains("Settings file is damaged"));
        QCOMPARE(store->getString(QStringLiteral("ServiceDevice.keyDeviceName")), QStringLiteral("kiosk-7"));
        QVERIFY(store->getBool(QStringLiteral("ToolsFigma.figmaEnabledKey")));
        // The store must still take new values after the recovery, not just serve the old ones.
        store->putString(QStringLiteral("ServicePayloads.keyPayload"), QStringLiteral("{}"));
        QCOMPARE(store->getString(QStringLiteral("ServicePayloads.keyPayload")), QStringLiteral("{}"));
        // Closes the store, so that the next one has to read the repaired file.
        store.reset();
        // The readable keys were written back: they survive the next start too.
        QCOMPARE(
            openStore()->getString(QStringLiteral("ServiceDevice.keyDeviceName")), QStringLiteral("kiosk-7"));
    }

    void damagedCredentialFileIsSetAside()
    {
        // Breaks off inside the value, as a write cut short would leave it.
        const QByteArray damaged = "{\"ServiceAuth.keyStorageAuthData\": \"eyJ-half-writ";
        {
            QFile file(credentialPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        // With the keychain absent the file is the one source left, so the value must come back as
        // missing and not as a torn piece.
        auto store = openStore(std::make_unique<AbsentKeychain>());
        QCOMPARE(store->getStringNullable(authKey), std::nullopt);
        QFile aside(credentialPath() + ".damaged");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged); // kept for a person to recover
        QVERIFY(loggedLines().filter("[E]").join('\n').contains("Credential file is damaged"));
        // After the damaged file was moved away, a new credential must produce a valid file again.
        store->putString(QStringLiteral("ServiceTerminals.keyStorage"), QStringLiteral("{}"));
        QTRY_VERIFY(readJsonFile(credentialPath()).contains("ServiceTerminals.keyStorage"));
    }

    void valueKeptInTheFileWinsOverAnOlderKeychainValue_data()
    {
        QTest::addColumn<int>("modeDuringWrite");
        QTest::newRow("keychain absent during the run") << int(MemoryKeychain::Mode::Absent);
        QTest::newRow("keychain refuses the write") << int(MemoryKeychain::Mode::RefusesWrites);
    }
    // In the first run the keychain holds the older token and cannot take the new one, which goes
    // to the file instead. In the second run it works again and both places hold a value: the file
    // must win, because a value is there only when the keychain failed to take it, so it is the
    // newer one.
    void valueKeptInTheFileWinsOverAnOlderKeychainValue()
    {
        QFETCH(int, modeDuringWrite);
        const QString older = QStringLiteral(R"({"access_token":"eyJ-older-token"})");
        MemoryKeychain::entries = {{authKey, older}};
        {
            auto store = openStore(std::make_unique<MemoryKeychain>(MemoryKeychain::Mode(modeDuringWrite)));
            // An absent keychain hides the older token and the file is still empty, so the result
            // is empty. A keychain that refuses only writes still returns the older token.
            QCOMPARE(store->getString(authKey),
                modeDuringWrite == int(MemoryKeychain::Mode::Absent) ? QString() : older);
            store->putString(authKey, tokenJson);
            QTRY_COMPARE(readJsonFile(credentialPath()).value(authKey).toString(), tokenJson);
        }
        auto store = openStore(std::make_unique<MemoryKeychain>(MemoryKeychain::Mode::Works));
        // If the keychain were asked first, the older token would come back and undo the last
        // write of the run before.
        QCOMPARE(store->getString(authKey), tokenJson);
        QCOMPARE(MemoryKeychain::entries.value(authKey), tokenJson); // moved back
        // The file's copy must go once the keychain has the value; left there, it would win again
        // at the next start over anything written to the keychain later.
        QVERIFY(!readJsonFile(credentialPath()).contains(authKey));

        // A later write to the keychain is not shadowed by anything left behind.
        store->putString(authKey, older);
        // Closing the store makes the next read go through a new one. It must return the older
        // text written last; a forgotten copy in the file would give tokenJson.
        store.reset();
        QCOMPARE(openStore(std::make_unique<MemoryKeychain>(MemoryKeychain::Mode::Works))->getString(authKey),
            older);
    }

    void migratedValueHeldAsAListKeepsItsText()
    {
        {
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Written unquoted by an older version: QSettings reads it back as a list.
            file.write("[General]\nServiceOrvaneAdapter.keyDebugSecret=Api-Key abc123,def456\n");
        }
        // The comma makes QSettings return the list "Api-Key abc123" and "def456", and a list of
        // two turned directly into a string is empty. The migration therefore has to join the
        // parts with a comma to get the text back.
        auto store = openStore();
        QCOMPARE(store->getString(QStringLiteral("ServiceOrvaneAdapter.keyDebugSecret")),
            QStringLiteral("Api-Key abc123,def456"));
        QCOMPARE(readJsonFile(credentialPath()).value("ServiceOrvaneAdapter.keyDebugSecret").toString(),
            QStringLiteral("Api-Key abc123,def456"));
    }
};

GS_TEST_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
