#include "AsyncTest.h"
#include "PlainHttp.h"
#include "Redirector.h"
#include "SimulatorProcess.h"
#include "TestMain.h"

using testsupport::awaitTask;

// The bare GET of the configuration service carries its key in a header: it never follows a redirect,
// which would hand the key to the new address. A font download carries nothing and follows.
class TestPlainHttpRedirects : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SimulatorProcess> _sim;

private slots:
    void initTestCase()
    {
        _sim = std::make_unique<testsupport::SimulatorProcess>();
        QString error;
        QVERIFY2(_sim->start(&error), qPrintable(error));
    }

    void init() { QCOMPARE(_sim->admin("POST", "/admin/reset").status, 200); }

    void onlyBareDownloadsFollowRedirects_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("reachedTarget");
        QTest::newRow("configuration service key") << true << 307 << 0;
        QTest::newRow("font download") << false << 404 << 1;
    }
    void onlyBareDownloadsFollowRedirects()
    {
        QFETCH(bool, withKey);
        QFETCH(int, status);
        QFETCH(int, reachedTarget);
        testsupport::Redirector redirector(_sim->httpUrl());
        QVERIFY(redirector.listen());
        PlainHttpHeaders headers;
        if (withKey)
            headers.append(qMakePair(QByteArray("Authorization"), QByteArray("config-service-key-123")));
        const PlainHttpResponse response
            = awaitTask(plainGet(QUrl(redirector.url() + "/fonts/brand.ttf"), headers));
        QCOMPARE(redirector.served(), 1);
        QCOMPARE(response.status, status);
        const QJsonArray reached = _sim->requests("/fonts/brand.ttf");
        QCOMPARE(reached.size(), reachedTarget);
        for (const QJsonValue& request : reached)
            QVERIFY(!request["headers"].toObject().contains("authorization"));
    }
};

GS_TEST_MAIN(TestPlainHttpRedirects)
#include "tst_plain_http_redirects.moc"
