/*
 * Sends real requests with plainGet() and judges redirects from the far side, by what the
 * simulator recorded. One simulator process serves the whole class and is reset before each data
 * row, so the request counts belong to that row alone. A test asks for an address that redirects,
 * waits for the final answer, then reads the recorded requests and headers of the path where the
 * chain should have ended.
 */
#include "AsyncTest.h"
#include "PlainHttp.h"
#include "Redirector.h"
#include "SimulatorProcess.h"
#include "TestMain.h"

#include <QImage>
#include <QJsonObject>
#include <QSslConfiguration>

using testsupport::awaitTask;

// The bare GET of the configuration service, fonts and pictures follows redirects: within one origin
// with every header, to another origin with "Accept" only (the configuration service's key never leaves
// its origin), never from https to http and at most plainHttpMaxRedirects times.
class TestPlainHttpRedirects : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SimulatorProcess> _sim;

    // Reads the recorded headers of one request, the first by default. The request must exist,
    // because QJsonArray's index operator needs a valid position; header names are looked up in
    // lower case.
    QJsonObject headersAt(const QString& path, int request = 0)
    {
        return _sim->requests(path)[request].toObject().value("headers").toObject();
    }

private slots:
    void initTestCase()
    {
        _sim = std::make_unique<testsupport::SimulatorProcess>();
        QString error;
        QVERIFY2(_sim->start(&error), qPrintable(error));
        // Requests without a TLS configuration of their own take this default, so it has to be set
        // before the first https row runs.
        QSslConfiguration::setDefaultConfiguration(_sim->sslConfiguration());
    }

    void init() { QCOMPARE(_sim->admin("POST", "/admin/reset").status, 200); }

    void anotherOriginGetsNoCredential_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::newRow("configuration service key") << true;
        QTest::newRow("font download") << false;
    }
    void anotherOriginGetsNoCredential()
    {
        QFETCH(bool, withKey);
        // The redirector listens on a port of its own, and a different port is already a different
        // origin even on the same host.
        testsupport::Redirector redirector(_sim->httpUrl());
        QVERIFY(redirector.listen());
        PlainHttpHeaders headers{{"Accept", "font/ttf"}};
        if (withKey)
            headers.append(qMakePair(QByteArray("Authorization"), QByteArray("config-service-key-123")));
        const PlainHttpResponse response
            = awaitTask(plainGet(QUrl(redirector.url() + "/fonts/brand.ttf"), headers));
        QCOMPARE(redirector.served(), 1);
        // The 404 is the simulator's answer for this path, so it shows that the redirect was
        // followed; stopping early would give the redirector's own status.
        QCOMPARE(response.status, 404);
        QCOMPARE(_sim->requests("/fonts/brand.ttf").size(), 1);
        QVERIFY(!headersAt("/fonts/brand.ttf").contains("authorization"));
        QCOMPARE(headersAt("/fonts/brand.ttf").value("accept").toString(), QStringLiteral("font/ttf"));
    }

    // A picture moved within its origin (a relative address) arrives with the headers asked with.
    void sameOriginKeepsTheHeaders_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    void sameOriginKeepsTheHeaders()
    {
        QFETCH(bool, tls);
        const QUrl base = tls ? _sim->httpsUrl() : _sim->httpUrl();
        const PlainHttpResponse response
            = awaitTask(plainGet(QUrl(base.toString() + "/images/moved/corners.png"),
                {{"Accept", "image/png"}, {"Authorization", "same-origin-key-123"}}));
        QCOMPARE(response.status, 200);
        // A body that cannot be decoded gives a null image of width 0, so this fails on damaged
        // data too.
        QVERIFY(QImage::fromData(response.body).width() == 40);
        // Looks at the path redirected to, not the one asked for, since only the second request
        // shows what was carried over.
        const QJsonObject headers = headersAt("/images/dishes/corners.png");
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("image/png"));
        QCOMPARE(headers.value("authorization").toString(), QStringLiteral("same-origin-key-123"));
    }

    // The answer is then the redirect itself.
    void unsafeOrEndlessRedirectsAreNotFollowed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("reachedTarget");
        const QString insecure = QString::fromLatin1(
            QUrl::toPercentEncoding(_sim->httpUrl("/images/dishes/corners.png").toString()));
        QTest::newRow("https to http")
            << "/images/moved/corners.png?to=" + insecure << "/images/dishes/corners.png" << 0;
        // The path redirects to itself, so the first request counts as well as each followed
        // redirect: a limit of 5 would give 6 requests.
        QTest::newRow("endless") << "/images/moved/loop.png"
                                 << "/images/moved/loop.png" << 1 + plainHttpMaxRedirects;
    }
    void unsafeOrEndlessRedirectsAreNotFollowed()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        QFETCH(int, reachedTarget);
        const PlainHttpResponse response = awaitTask(plainGet(_sim->httpsUrl(path)));
        QCOMPARE(response.status, 302);
        QCOMPARE(_sim->requests(target).size(), reachedTarget);
    }
};

GS_TEST_MAIN(TestPlainHttpRedirects)
#include "tst_plain_http_redirects.moc"
