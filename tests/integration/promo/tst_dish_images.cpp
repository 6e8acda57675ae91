/*
 * Checks how dish photos are downloaded, kept on disk and sampled for a side colour, by running
 * the real image service against a simulator process over HTTP. A typical test sets the design's
 * mode, fetches a picture address and blocks until the task ends, then compares four traces: the
 * response, the colour, the "loaded" events and the requests the simulator recorded. The simulator
 * lives for the whole class, while the service registry, cache directory, log and event list are
 * renewed around each test row. Tests that need another retry delay register their own service
 * over the one set up beforehand.
 */
#include "AsyncTest.h"
#include "BrandingTestSupport.h"
#include "BuildConfig.h"
#include "Events.h"
#include "ImageCacheManager.h"
#include "ServiceDishImages.h"
#include "ServiceOrvaneBuildConfig.h"
#include "SimulatorProcess.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
Json fixtureBuildConfig()
{
    // With the environment variable unset the path begins at "/tests", the file does not open and
    // qFatal ends the whole run rather than one test.
    QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + "/tests/fixtures/sim_build_config.json");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the build configuration fixture is missing");
    return json::parse(file.readAll());
}

// Makes "background_dish" of the design the given text (none: missing).
void setBackgroundDish(const std::optional<QString>& mode)
{
    Json document = fixtureBuildConfig();
    // A reference into `document`, so the write below changes the document that is handed to the
    // service. The fixture is parsed anew on each call, so an earlier mode does not linger.
    Json& config = document["general_config"]["config"];
    // Without a mode nothing is erased: the key is missing only as long as the fixture itself does
    // not hold it.
    if (mode)
        config["background_dish"] = mode->toStdString();
    service<ServiceOrvaneBuildConfig>().setBuildConfig(BuildConfig::fromJson(document));
}

// Makes a cache file look downloaded longer ago than the cache keeps files fresh.
void makeStale(const QString& path)
{
    QFile file(path);
    // setFileTime needs an open file, and ReadWrite opens it without cutting its contents, which
    // WriteOnly alone would do. The 30 days must stay longer than the cache's freshness period.
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime))
        qFatal("cannot age %s", qPrintable(path));
}

// The tolerance applies to each colour channel by itself, while alpha must match exactly. With
// tolerance 8 and an expected red of 255, a red of 247 passes and 246 does not.
bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == expected.alpha();
}
} // namespace

// Lets the optional travel through QVariant, which the "mode" column of noColourModes_data and its
// QFETCH rely on.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDishImages : public QObject {
    Q_OBJECT

    testsupport::SimulatorProcess _sim{
        testsupport::SimulatorProcess::Options{.tls = false, .extraArguments = {}, .broker = false}};
    // Replaced before each row; destroying the old QTemporaryDir removes its directory along with
    // the cached files.
    std::unique_ptr<QTemporaryDir> _cacheDir;
    std::shared_ptr<brandingtest::CapturedLog> _log;
    EventBusSubscription _loadedSubscription;
    // One address per EventDishImageLoaded, in order of arrival, so its size tells how often a
    // colour was announced.
    QStringList _loaded;

    QString picture(const QString& name) const
    {
        return _sim.httpUrl().toString() + "/images/dishes/" + name;
    }

    // Looks the service up on each call, because init() and some tests register a new instance; a
    // reference kept across that would miss the replacement.
    ServiceDishImages& images() { return service<ServiceDishImages>(); }

    // Blocks until the task is done. A failed download leaves here as an exception, which the
    // failure tests catch.
    ServiceDishImages::FileResponse fetch(const QString& url)
    {
        return testsupport::awaitTask(images().getImageFile(url));
    }

    // Counts only GETs of exactly this picture, recorded since init() emptied the simulator's
    // list. The cast gives QCOMPARE the same type on both sides.
    int requestsFor(const QString& name)
    {
        return static_cast<int>(_sim.requests("/images/dishes/" + name, "GET").size());
    }

private slots:
    // A failure here makes Qt Test skip the test functions, so none runs without a simulator.
    void initTestCase()
    {
        QString error;
        QVERIFY2(_sim.start(&error), qPrintable(error));
    }

    // Runs before every test function and every data row. As cleanup() empties the registry,
    // whatever a test looks up has to be registered again here.
    void init()
    {
        _log = brandingtest::captureLog();
        brandingtest::registerBranding();
        _cacheDir = std::make_unique<QTemporaryDir>();
        auto cache = std::make_shared<ImageCacheManager>(_cacheDir->path());
        ServiceRegistry::instance().registerInstance<ServiceDishImages>(
            std::make_shared<ServiceDishImages>(cache));
        _loaded.clear();
        _loadedSubscription = service<ToolsEventBus>().subscribe<EventDishImageLoaded>(
            [this](const EventDishImageLoaded& event) { _loaded << event.url; });
        // The simulator outlives the single test, so its record is emptied for the absolute counts
        // in the tests to hold.
        _sim.admin("DELETE", "/admin/requests");
    }

    void cleanup()
    {
        // Ends the subscription while the event bus it came from is still registered; the next
        // line drops the registry's services.
        _loadedSubscription.reset();
        ServiceRegistry::instance().reset();
    }

    // The side colour of real decoded pictures, as the design's mode asks.
    void sideColour_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<int>("tolerance");
        // PNG keeps pixels exactly, hence tolerance 0; the JPEG rows allow 8 because that
        // compression shifts colours slightly.
        QTest::newRow("right of a PNG") << "color_right"
                                        << "corners.png" << QColor(255, 255, 255) << 0;
        QTest::newRow("left of a PNG") << "color_left"
                                       << "corners.png" << QColor(255, 0, 0) << 0;
        QTest::newRow("transparent left keeps its alpha") << "color_left"
                                                          << "transparent.png" << QColor(0, 0, 0, 0) << 0;
        QTest::newRow("half-transparent right") << "color_right"
                                                << "transparent.png" << QColor(0, 0, 255, 128) << 0;
        QTest::newRow("left of a JPEG") << "color_left"
                                        << "corners.jpg" << QColor(255, 0, 0) << 8;
        QTest::newRow("right of a JPEG") << "color_right"
                                         << "corners.jpg" << QColor(255, 255, 255) << 8;
    }
    void sideColour()
    {
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        QFETCH(int, tolerance);
        setBackgroundDish(mode);
        const QString url = picture(name);
        // Asking for a colour does not make one: it is absent until the photo has passed through
        // getImageFile.
        QCOMPARE(images().getColor(url), std::nullopt);

        const ServiceDishImages::FileResponse file = fetch(url);
        QVERIFY(!file.fromCache);
        QVERIFY(!file.bytes.isEmpty());
        // By the time the fetch returns, the colour must be stored and its event delivered;
        // nothing here waits any further.
        const std::optional<QColor> color = images().getColor(url);
        QVERIFY(color);
        QVERIFY2(near(*color, expected, tolerance), qPrintable(color->name(QColor::HexArgb)));
        QCOMPARE(_loaded, QStringList{url});
        QVERIFY(_log->contains("Конец загрузки изображения."));
        QVERIFY(_log->contains("Кеш[false]"));
        QVERIFY(_log->contains("url[" + url + "]"));
    }

    void downloadAsksForImages()
    {
        setBackgroundDish(QStringLiteral("color_right"));
        fetch(picture("corners.png"));
        const QJsonArray sent = _sim.requests("/images/dishes/corners.png", "GET");
        // Also guards sent.first() below: a failed QCOMPARE leaves the function, so an empty array
        // is not accessed.
        QCOMPARE(sent.size(), 1);
        // Spelled out so that a change to the service's list shows up here; photoBehindARedirect
        // compares with the constant instead.
        QCOMPARE(sent.first().toObject().value("headers").toObject().value("accept").toString(),
            QStringLiteral("image/png,image/bmp,image/jpg,image/tiff,image/gif,image/jpeg,image/webp"));
        QVERIFY(!sent.first().toObject().value("headers").toObject().contains("authorization"));
    }

    // A photo moved to another address arrives, asked for with the same "Accept" header, and is kept
    // under the address the card named.
    void photoBehindARedirect()
    {
        setBackgroundDish(QStringLiteral("color_right"));
        const QString url = _sim.httpUrl().toString() + "/images/moved/corners.png";
        const ServiceDishImages::FileResponse file = fetch(url);
        QVERIFY(!file.fromCache);
        QCOMPARE(images().getColor(url), std::optional(QColor(255, 255, 255)));
        const QJsonArray sent = _sim.requests("/images/dishes/corners.png", "GET");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value("headers").toObject().value("accept").toString(),
            QString::fromLatin1(ServiceDishImages::acceptedImageTypes));
        QVERIFY(images().getFileFromCache(url));
    }

    // A photo whose download failed is not asked for again for a while: the answer is the recorded
    // failure at once. Once that while is over, it is asked for again.
    void failedPhotoIsNotFetchedAgainForAWhile_data()
    {
        QTest::addColumn<int>("retryAfterMs");
        QTest::addColumn<int>("requests");
        // 600000 ms is ten minutes, so the second attempt falls inside the delay and the simulator
        // sees one request. With 0 the failure expires at once and it sees two.
        QTest::newRow("within the while") << 600000 << 1;
        QTest::newRow("after it") << 0 << 2;
    }
    void failedPhotoIsNotFetchedAgainForAWhile()
    {
        QFETCH(int, retryAfterMs);
        QFETCH(int, requests);
        ServiceRegistry::instance().registerInstance<ServiceDishImages>(
            std::make_shared<ServiceDishImages>(std::make_shared<ImageCacheManager>(_cacheDir->path(),
                ImageCacheManager::defaultMaximumBytes, std::chrono::milliseconds(retryAfterMs))));
        const QString url = picture("absent.png");
        QVERIFY(!images().hasFailed(url));
        for (int attempt = 0; attempt < 2; ++attempt)
            QVERIFY_THROWS_EXCEPTION(std::exception, fetch(url));
        QCOMPARE(requestsFor("absent.png"), requests);
        QCOMPARE(images().hasFailed(url), retryAfterMs > 0);
    }

    // A second load comes from the disk cache, without a request, and keeps the colour computed once.
    void secondLoadComesFromTheCache()
    {
        setBackgroundDish(QStringLiteral("color_left"));
        const QString url = picture("corners.png");
        fetch(url);
        const ServiceDishImages::FileResponse again = fetch(url);
        QVERIFY(again.fromCache);
        QCOMPARE(requestsFor("corners.png"), 1);
        // The colour is already known, so the load from disk sends no second event.
        QCOMPARE(_loaded.size(), 1);
        QVERIFY(_log->contains("Кеш[true]"));
    }

    void fixedColourNeedsNoPhoto()
    {
        setBackgroundDish(QStringLiteral("#FF0000"));
        QCOMPARE(images().getColor(picture("dish-1.jpg")), std::optional(QColor(255, 0, 0)));
        // A fixed colour does not depend on the address, so even an empty one gets it.
        QCOMPARE(images().getColor(QString()), std::optional(QColor(255, 0, 0)));
        fetch(picture("dish-1.jpg"));
        QVERIFY(_loaded.isEmpty());
    }

    void noColourModes_data()
    {
        QTest::addColumn<std::optional<QString>>("mode");
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("default") << std::optional<QString>(QStringLiteral("default"));
        QTest::newRow("not a colour") << std::optional<QString>(QStringLiteral("sky blue"));
    }
    void noColourModes()
    {
        QFETCH(std::optional<QString>, mode);
        setBackgroundDish(mode);
        const QString url = picture("corners.png");
        fetch(url);
        QCOMPARE(images().getColor(url), std::nullopt);
        QVERIFY(_loaded.isEmpty());
    }

    // A new mode forgets the colours of the old one until the photo passes through again.
    void modeChangeClearsTheColours()
    {
        setBackgroundDish(QStringLiteral("color_left"));
        const QString url = picture("corners.png");
        fetch(url);
        QCOMPARE(images().getColor(url), std::optional(QColor(255, 0, 0)));
        setBackgroundDish(QStringLiteral("color_right"));
        QCOMPARE(images().getColor(url), std::nullopt);
        // The file comes from disk but its colour is sampled anew, which gives two events for a
        // single request.
        fetch(url);
        QCOMPARE(images().getColor(url), std::optional(QColor(255, 255, 255)));
        QCOMPARE(_loaded.size(), 2);
        QCOMPARE(requestsFor("corners.png"), 1);
    }

    // An answer of status 200 that is no picture (an error page), or one too large for any picture, is
    // a failed download: nothing is stored, and once the failure's while is over it is asked for again.
    void answerThatIsNoPictureIsNotKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("plain text") << "not-an-image.png"
                                    << "the answer is no image";
        // 20 × 1024 × 1024 = 20971520 bytes, the figure the log message must name.
        QTest::newRow("over 20 MiB") << "oversized.png"
                                     << "the body is larger than 20971520 bytes";
    }
    void answerThatIsNoPictureIsNotKept()
    {
        QFETCH(QString, name);
        QFETCH(QString, why);
        // A delay of 0 lets the second attempt reach the simulator; with a longer one the recorded
        // failure would answer and the count would stay at 1.
        ServiceRegistry::instance().registerInstance<ServiceDishImages>(
            std::make_shared<ServiceDishImages>(std::make_shared<ImageCacheManager>(
                _cacheDir->path(), ImageCacheManager::defaultMaximumBytes, std::chrono::milliseconds(0))));
        setBackgroundDish(QStringLiteral("color_left"));
        const QString url = picture(name);
        for (int attempt = 0; attempt < 2; ++attempt)
            QVERIFY_THROWS_EXCEPTION(std::exception, fetch(url));
        QCOMPARE(requestsFor(name), 2);
        QVERIFY(!images().getFileFromCache(url));
        // Looks at the directory itself, so a leftover under some name other than the address's
        // hash would be noticed too.
        QVERIFY(QDir(_cacheDir->path()).isEmpty());
        QCOMPARE(images().getColor(url), std::nullopt);
        QVERIFY(_loaded.isEmpty());
        QVERIFY(_log->contains("Ошибка при загрузке изображения: " + url));
        QVERIFY(_log->contains(why));
    }

    // Two views that ask for the same address at once get it from one download.
    void addressAskedTwiceAtOnceIsFetchedOnce()
    {
        setBackgroundDish(QStringLiteral("color_left"));
        const QString url = picture("corners.png");
        // Both calls come before either wait. Awaiting the first one earlier would turn the second
        // into a plain cache hit.
        auto first = images().getImageFile(url);
        auto second = images().getImageFile(url);
        const ServiceDishImages::FileResponse one = testsupport::awaitTask(std::move(first));
        const ServiceDishImages::FileResponse other = testsupport::awaitTask(std::move(second));
        QCOMPARE(one.bytes, other.bytes);
        QVERIFY(!one.bytes.isEmpty());
        QCOMPARE(requestsFor("corners.png"), 1);
        QCOMPARE(_loaded.size(), 1);
    }

    // The photo's file is named by the SHA-256 of its address. A stale copy is fetched again (its colour
    // is not sampled twice), and a stale copy still serves while its address fails.
    void staleCopies()
    {
        setBackgroundDish(QStringLiteral("color_left"));
        const QString url = picture("corners.png");
        const ServiceDishImages::FileResponse first = fetch(url);
        const QDir cacheDir(_cacheDir->path());
        QCOMPARE(first.path,
            cacheDir.filePath(QString::fromLatin1(
                QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex())));
        makeStale(first.path);
        const ServiceDishImages::FileResponse again = fetch(url);
        QVERIFY(!again.fromCache);
        QCOMPARE(requestsFor("corners.png"), 2);
        QCOMPARE(_loaded.size(), 1);

        const QString gone = picture("gone.png");
        const QString goneCopy = cacheDir.filePath(
            QString::fromLatin1(QCryptographicHash::hash(gone.toUtf8(), QCryptographicHash::Sha256).toHex()));
        // Plants a cached file for an address that was never downloaded, under the name the cache
        // would give it.
        QVERIFY(QFile::copy(again.path, goneCopy));
        // A fresh copy would be served without a request, and the count of 1 below would be 0.
        makeStale(goneCopy);
        const ServiceDishImages::FileResponse stale = fetch(gone);
        QVERIFY(stale.fromCache);
        QCOMPARE(stale.bytes, again.bytes);
        QCOMPARE(requestsFor("gone.png"), 1);
        // The colour is sampled from the stale copy and stored under its own address.
        QCOMPARE(images().getColor(gone), std::optional(QColor(255, 0, 0)));
    }

    // Counterpart to the end of staleCopies: with no older copy to fall back on, the failure
    // reaches the caller.
    void missingPhotoFails()
    {
        setBackgroundDish(QStringLiteral("color_right"));
        QVERIFY_THROWS_EXCEPTION(std::exception, fetch(picture("absent.png")));
        QVERIFY(!images().getFileFromCache(picture("absent.png")));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; through it
// Qt Test finds the private slots.
GS_TEST_MAIN_WITH(QGuiApplication, TestDishImages)
#include "tst_dish_images.moc"
