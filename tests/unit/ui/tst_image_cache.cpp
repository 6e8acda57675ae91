/*
 * Tests the picture cache on disk and the functions that turn a picture address into the source an
 * image loads from. Cache cases work in temporary folders: put plants backdated files under the
 * names nameFor computes, then the cache is asked what it serves, or told to trim, and the folder
 * is inspected. The address cases touch no files; each is a table of rows filled by a _data slot,
 * which Qt Test runs before the slot of the same name, once per row. No state passes from one case
 * to another.
 */
#include "CachedImage.h"
#include "DesignPicture.h"
#include "ImageCacheManager.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Computes the expected name separately from the cache, so a change of the cache's naming shows up
// as a failed lookup. The result is 64 lowercase hex digits, whatever slashes, dots or query the
// address holds.
QString nameFor(const QString& url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A cache file of that address, `bytes` long, written `age` ago.
QString put(const QDir& dir, const QString& url, int bytes, std::chrono::hours age)
{
    const QString path = dir.filePath(nameFor(url));
    QFile file(path);
    // qFatal ends the whole run, since QVERIFY returns without a value and cannot be used in a
    // function that returns a path.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(bytes, 'x'));
    file.flush(); // a later flush would make the file new again
    // setFileTime needs the file open, so it comes before the destructor closes it. An age of 30
    // hours becomes an offset of -108000 seconds.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-std::chrono::seconds(age).count()),
        QFileDevice::FileModificationTime);
    return path;
}
} // namespace

// The application's picture cache on disk: file names, freshness, size. Downloads are tested against the
// simulator (tst_dish_images).
class TestImageCache : public QObject {
    Q_OBJECT

private slots:
    // Files are named by the SHA-256 of the address: no address ever becomes part of a path.
    void freshFilesServeAndStaleOnesDoNot()
    {
        QTemporaryDir dir;
        ImageCacheManager cache(dir.path());
        const QString fresh = QStringLiteral("http://cdn.test/../../etc/passwd?x=1");
        const QString stale = QStringLiteral("http://cdn.test/old.png");
        put(dir.path(), fresh, 10, std::chrono::hours(1));
        // Built from the cache's own limit, so this file stays one hour too old if the limit
        // changes. The fresh file needs that limit to be above one hour.
        put(dir.path(), stale, 10, ImageCacheManager::staleAfter + std::chrono::hours(1));
        QCOMPARE(cache.getFileFromCache(fresh), std::optional(QDir(dir.path()).filePath(nameFor(fresh))));
        QCOMPARE(cache.getFileFromCache(stale), std::nullopt);
        QCOMPARE(cache.getFileFromCache(QStringLiteral("http://cdn.test/never.png")), std::nullopt);
    }

    // The former picture cache goes with everything in it; a symbolic link in its place goes itself,
    // and what it points to stays.
    void formerCacheFolderGoes_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("folder") << false;
        QTest::newRow("symbolic link to another folder") << true;
    }
    void formerCacheFolderGoes()
    {
        QFETCH(bool, linked);
        QTemporaryDir root;
        const QDir dir(root.path());
        // cache/images is a neighbour that must survive the removal; elsewhere becomes either the
        // former folder itself or the target of the link.
        QVERIFY(dir.mkpath("cache/images") && dir.mkpath("elsewhere/nested"));
        for (const char* path : {"cache/images/kept", "elsewhere/nested/kept"}) {
            QFile file(dir.filePath(QString::fromLatin1(path)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString former = dir.filePath("cache/network-images");
        if (linked)
            QVERIFY(QFile::link(dir.filePath("elsewhere"), former));
        else
            QVERIFY(QDir().rename(dir.filePath("elsewhere"), former));

        ImageCacheManager::removeFormerDirectory(former);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to show
        // that the link itself is gone.
        QVERIFY(!QFileInfo(former).exists() && !QFileInfo(former).isSymLink());
        QVERIFY(dir.exists("cache/images/kept"));
        // In the link row the target's file must still be there. In the folder row the rename has
        // already moved this path away, so false is expected.
        QCOMPARE(dir.exists("elsewhere/nested/kept"), linked);
    }

    // Over its size the cache drops its oldest downloads, never the file just written nor a file that is
    // not one of its own (a write in progress).
    void oldestDownloadsGoFirst()
    {
        QTemporaryDir dir;
        // Room for two of the 100-byte files below but not three: 400 bytes shrink to 300, then to
        // 200, where trimming stops.
        ImageCacheManager cache(dir.path(), 250);
        const QString oldest = put(dir.path(), "http://cdn.test/1", 100, std::chrono::hours(30));
        const QString older = put(dir.path(), "http://cdn.test/2", 100, std::chrono::hours(20));
        const QString newest = put(dir.path(), "http://cdn.test/3", 100, std::chrono::hours(1));
        // At 40 hours this is the oldest file by date, so only being named in the trimToSize call
        // keeps it.
        const QString justWritten = put(dir.path(), "http://cdn.test/4", 100, std::chrono::hours(40));
        // The suffix makes the name differ from a plain hash. Its 500 bytes must not count either,
        // or the newest download would be dropped too.
        QFile writing(QDir(dir.path()).filePath(nameFor("http://cdn.test/5") + ".Ab12Cd"));
        QVERIFY(writing.open(QIODevice::WriteOnly));
        writing.write(QByteArray(500, 'x'));
        writing.close();

        cache.trimToSize(justWritten);
        QVERIFY(!QFile::exists(oldest));
        QVERIFY(!QFile::exists(older));
        QVERIFY(QFile::exists(newest));
        QVERIFY(QFile::exists(justWritten));
        QVERIFY(writing.exists());

        // No file is spared by name now, but the remaining 200 bytes are under 250, so even the
        // 40-hour-old file stays.
        cache.trimToSize();
        QVERIFY(QFile::exists(newest));
        QVERIFY(QFile::exists(justWritten));
    }

    // A design picture may name an asset; a picture of the context only an http(s) address.
    void sources_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("contextSource");
        QTest::addColumn<QString>("dishSource");
        // The whole address is percent-encoded into one path part: ":" becomes %3A, "/" becomes
        // %2F and the space %20.
        QTest::newRow("http") << "http://cdn.test/a b.jpg"
                              << "image://cached/http%3A%2F%2Fcdn.test%2Fa%20b.jpg"
                              << "image://cached/http%3A%2F%2Fcdn.test%2Fa%20b.jpg"
                              << "image://dish/http%3A%2F%2Fcdn.test%2Fa%20b.jpg";
        // The scheme is recognised whatever its case, and the address keeps its own spelling.
        QTest::newRow("https, any case") << "HTTPS://cdn.test/p.png"
                                         << "image://cached/HTTPS%3A%2F%2Fcdn.test%2Fp.png"
                                         << "image://cached/HTTPS%3A%2F%2Fcdn.test%2Fp.png"
                                         << "image://dish/HTTPS%3A%2F%2Fcdn.test%2Fp.png";
        // Addresses that are not http(s) pass through source unchanged, while the other two
        // functions answer with an empty string.
        QTest::newRow("an asset") << "qrc:/assets/images/dish_stub.svg"
                                  << "qrc:/assets/images/dish_stub.svg"
                                  << ""
                                  << "";
        QTest::newRow("a local file") << "file:///etc/passwd"
                                      << "file:///etc/passwd"
                                      << ""
                                      << "";
        QTest::newRow("inline bytes") << "data:image/png;base64,AAAA"
                                      << "data:image/png;base64,AAAA"
                                      << ""
                                      << "";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void sources()
    {
        QFETCH(QString, address);
        QTEST(CachedImage::source(address), "source");
        QTEST(CachedImage::contextSource(address), "contextSource");
        QTEST(CachedImage::dishSource(address), "dishSource");
    }

    // Design pictures: the asset of the same file name, or the picture on the host of the debug menu's
    // configuration address.
    void designPictures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("configAddress");
        QTest::addColumn<QString>("source");
        // Only the last part of the path is kept: img/dish/ is dropped.
        QTest::newRow("asset of the file name") << "img/dish/placeholder.png"
                                                << ""
                                                << "qrc:/assets/images/placeholder.png";
        // The configuration address gives scheme, host and port; its path /api/v01/app/ is not
        // carried over.
        QTest::newRow("debug configuration: its host and port")
            << "/img/dish/placeholder.svg"
            << "https://config.example.com:8443/api/v01/app/"
            << "https://config.example.com:8443/img/dish/placeholder.svg";
        QTest::newRow("absolute address stays") << "https://cdn.test/p.png"
                                                << "https://config.example.com/app/"
                                                << "https://cdn.test/p.png";
        // A configuration text without a host counts as none, so the bundled asset is used.
        QTest::newRow("debug address without host: the asset") << "img/p.png"
                                                               << "not an address"
                                                               << "qrc:/assets/images/p.png";
        // An empty address stays empty even with a usable host, rather than becoming the address
        // of the bare host.
        QTest::newRow("no picture") << ""
                                    << "https://config.example.com/app/"
                                    << "";
    }
    void designPictures()
    {
        QFETCH(QString, address);
        QFETCH(QString, configAddress);
        QTEST(DesignPicture::sourceFor(address, configAddress), "source");
    }
};

// QCoreApplication is enough, as nothing here draws or loads an image.
GS_TEST_MAIN_WITH(QCoreApplication, TestImageCache)
#include "tst_image_cache.moc"
