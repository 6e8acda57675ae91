// The design frame downloaded through the simulator's Figma images endpoint: the request the API
// expects, the token as a header, the failure texts, and a link replaced while its frame downloads.

#include "AsyncTest.h"
#include "Config.h"
#include "ServiceRegistry.h"
#include "SimulatorProcess.h"
#include "TestMain.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
#include "ToolsStorage.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

// Downloads design frames with ToolsFigma from a local simulator and checks the recorded request,
// the returned picture, the failure texts and the loading state. The simulator starts once, since
// its deployment file supplies the base address and token from which init builds a new ToolsFigma
// for each test. Two entry points are covered: loadFromUrl reports a failure by throwing, while
// setFigmaUrl returns an empty result and keeps the link and error text for display.
class TestFigmaDownload : public QObject {
    Q_OBJECT

private:
    testsupport::SimulatorProcess _sim;
    std::shared_ptr<ToolsFigma> _figma;

    // Builds a link with the file key as the second path segment and the node id in its dashed
    // form, the two parts the images request is made from. The t parameter is extra and must not
    // disturb the parsing.
    static QString frameLink(const QString& node)
    {
        return QStringLiteral("https://www.figma.com/design/AbCdEf123/Guest-screen?node-id=%1&t=xyz")
            .arg(node);
    }

    // The outer optional is filled once the download has ended, the inner one holds its outcome,
    // so "still running" and "ended without a frame" stay apart. The target of result must outlive
    // the coroutine, which writes to it after the wait.
    static QCoro::Task<> keepResult(
        QCoro::Task<std::optional<QByteArray>> download, std::optional<std::optional<QByteArray>>* result)
    {
        *result = co_await std::move(download);
    }

    // The failure text of a download, empty when it succeeded.
    QString failureOf(const QString& link)
    {
        try {
            // Waiting on the task rethrows what the coroutine threw, which is how the text reaches
            // the handler below.
            testsupport::awaitTask(_figma->loadFromUrl(link));
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(_sim.start(&error), qPrintable(error));
    }

    void init()
    {
        // The simulator is shared, so calls and faults of an earlier test must go:
        // downloadsTheFrame counts exactly one call, and the delay set in
        // replacedLinkLosesItsResult must not slow others.
        _sim.admin("POST", QStringLiteral("/admin/reset"));
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
        auto storage = std::make_shared<ToolsStorage>();
        registry.registerInstance<ToolsStorage>(storage);
        testsupport::awaitTask(storage->init());
        const DeploymentSettings deployment = DeploymentSettings::load(_sim.deploymentPath());
        _figma = std::make_shared<ToolsFigma>(deployment.figmaApiBaseUrl);
        _figma->init(deployment.figmaToken);
    }

    void cleanup()
    {
        // Released first, so that the tool does not outlive the services registered for it.
        _figma.reset();
        ServiceRegistry::instance().reset();
    }

    // The frame's node id 12-345 is asked for as 12:345, with the token as header, and the PNG the
    // answer links to comes back.
    void downloadsTheFrame()
    {
        const QByteArray png
            = testsupport::awaitTask(_figma->loadFromUrl(frameLink(QStringLiteral("12-345"))));
        // fromData gives a null image for bytes that are not a PNG, so an error body returned as
        // the frame would fail here.
        const QImage image = QImage::fromData(png, "PNG");
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), 430);

        const QJsonArray calls = _sim.requests(QStringLiteral("/v1/images/*"), "GET");
        QCOMPARE(calls.size(), 1);
        const QJsonObject call = calls.first().toObject();
        QCOMPARE(call["path"].toString(), QStringLiteral("/v1/images/AbCdEf123"));
        const QUrlQuery query(call["query"].toString());
        // Decoded fully because the colon may travel as %3A; both spellings then compare equal to
        // 12:345.
        QCOMPARE(query.queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded), QStringLiteral("12:345"));
        QCOMPARE(query.queryItemValue(QStringLiteral("format")), QStringLiteral("png"));
        QCOMPARE(call["headers"]["x-figma-token"].toString(), _sim.credentials().figmaToken);
        QCOMPARE(call["status"].toInt(), 200);
    }

    void failureTexts_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("failure");
        // Qt Test calls data functions after initTestCase, so the simulator is already running and
        // its credentials can be read.
        const QString token = _sim.credentials().figmaToken;
        QTest::newRow("no token") << QString() << frameLink(QStringLiteral("1-2"))
                                  << QStringLiteral(
                                         "figmaToken is Empty. Please call ToolsFigma.init with figmaToken.");
        QTest::newRow("no node-id") << token << QStringLiteral("https://www.figma.com/design/AbCdEf123/Guest")
                                    << QStringLiteral("Error: not extracted");
        // The node id is present here and the path is too short, the reverse of the row above, so
        // each part of the link is shown to be required by itself.
        QTest::newRow("one path segment")
            << token << QStringLiteral("https://www.figma.com/AbCdEf123?node-id=1-2")
            << QStringLiteral("Error: not extracted");
        QTest::newRow("wrong token") << QStringLiteral("figd_wrong") << frameLink(QStringLiteral("1-2"))
                                     << QStringLiteral("Error: UNKNOWN");
    }

    void failureTexts()
    {
        QFETCH(QString, token);
        QFETCH(QString, link);
        QFETCH(QString, failure);
        // Replaces the valid token given in init, which the "no token" and "wrong token" rows
        // depend on.
        _figma->init(token);
        QCOMPARE(failureOf(link), failure);
    }

    // A failed download ends in the error state with the text the panel shows.
    void failedLinkShowsError()
    {
        QVERIFY(!testsupport::awaitTask(_figma->setFigmaUrl(QStringLiteral("not a frame link"))));
        QVERIFY(!_figma->isLoading());
        QVERIFY(!_figma->hasImage());
        QCOMPARE(_figma->errorText(), QStringLiteral("Error: not extracted"));
        QCOMPARE(_figma->getFigmaUrl(), QStringLiteral("not a frame link"));
    }

    // Typing a second link while the first downloads: only the second link's frame is shown.
    void replacedLinkLosesItsResult()
    {
        // Set before the first download starts: the 500 ms delay keeps that download pending while
        // the second link is entered.
        _sim.admin("POST", QStringLiteral("/admin/faults"),
            QJsonObject{{"path", "/v1/images/*"}, {"mode", "delay"}, {"delay_ms", 500}});
        std::optional<std::optional<QByteArray>> first;
        // QCoro tasks start at once and run to their first suspension, so isLoading can be checked
        // on the next line without turning the event loop.
        [[maybe_unused]] auto firstDownload
            = keepResult(_figma->setFigmaUrl(frameLink(QStringLiteral("1-1"))), &first);
        QVERIFY(_figma->isLoading());
        const auto second = testsupport::awaitTask(_figma->setFigmaUrl(frameLink(QStringLiteral("2-2"))));
        QVERIFY(second.has_value());
        // Turns the event loop until the first download has ended too. Only then do the checks
        // below prove that its late end neither replaced the second frame nor left the loading
        // state on.
        QTRY_VERIFY(first.has_value());
        QVERIFY(!first->has_value());
        QCOMPARE(_figma->image(), second);
        QCOMPARE(_figma->url(), frameLink(QStringLiteral("2-2")));
        QVERIFY(!_figma->isLoading());
    }
};

GS_TEST_MAIN(TestFigmaDownload)
#include "tst_figma_download.moc"
