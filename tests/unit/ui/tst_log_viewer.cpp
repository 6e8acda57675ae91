// The log viewer's reading of the lines the display writes: produced by the real logger and the real
// request log of the HTTP client, then parsed, coloured, filtered and searched as the viewer does.

#include "AsyncTest.h"
#include "CompactLogInterceptor.h"
#include "HttpClientError.h"
#include "Log.h"
#include "LogViewItem.h"
#include "Logger.h"
#include "ScreenLogsState.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {
// The lines the logger's buffer holds now, oldest first.
QStringList bufferedLines()
{
    QStringList lines;
    for (const OutputEvent& event : LoggerRegistry::consoleOutput()->getCash())
        lines.append(event.text());
    return lines;
}

RequestOptions request(const QByteArray& method, const QString& url)
{
    RequestOptions options;
    options.method = method;
    options.uri = QUrl(url);
    options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer a-token-that-is-long"));
    options.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    return options;
}

HttpResponse response(const RequestOptions& options, int status, const QByteArray& body)
{
    HttpResponse answer;
    answer.statusCode = status;
    answer.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
    answer.rawBody = body;
    answer.data = HttpResponse::decodeBody(body);
    answer.requestOptions = options;
    return answer;
}

// Runs one request's log lines through the interceptor: request, then answer or failure.
QStringList requestLines(int status, const QByteArray& body)
{
    LoggerRegistry::registerLogger(false);
    CompactLogInterceptor interceptor;
    RequestOptions options = request("POST", QStringLiteral("https://terminals.example/api/v1/tasks/42"));
    options.body = Json{{"status", 1}, {"result", {{"ok", true}}}};
    testsupport::awaitTask(interceptor.onRequest(options));
    if (status < 400) {
        testsupport::awaitTask(interceptor.onResponse(response(options, status, body)));
    } else {
        testsupport::awaitTask(interceptor.onError(HttpClientError(options,
            HttpClientError::Kind::BadResponse, QStringLiteral("bad"), response(options, status, body))));
    }
    return bufferedLines();
}

LogViewItem only(const QStringList& lines, const QString& startingWith)
{
    for (const QString& line : lines) {
        const LogViewItem item = LogViewItem::mapLogs(line, false);
        if (item.displayText.startsWith(startingWith))
            return item;
    }
    return {};
}
} // namespace

class TestLogViewer : public QObject {
    Q_OBJECT

private slots:
    // Lines of the logger: the time of day, the level letter and colour, the text without label.
    void ordinaryLines_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QColor>("color");
        QTest::newRow("info") << int(LogLevel::Info) << "I" << QColor(Qt::white);
        QTest::newRow("warning") << int(LogLevel::Warning) << "W" << QColor(0xff, 0xd7, 0x40);
        QTest::newRow("error") << int(LogLevel::Error) << "E" << QColor(0xff, 0x52, 0x52);
        QTest::newRow("trace") << int(LogLevel::Trace) << "T" << QColor(Qt::white);
    }

    void ordinaryLines()
    {
        QFETCH(int, level);
        QFETCH(QString, letter);
        QFETCH(QColor, color);
        LoggerRegistry::registerLogger(false);
        LoggerRegistry::logger().log(
            LogLevel(level), QStringLiteral("[ServiceX.run] строка"), QStringLiteral("отказ"));
        const QString line = bufferedLines().constLast();
        const LogViewItem item = LogViewItem::mapLogs(line, false);
        QCOMPARE(item.kind, LogViewItem::Kind::Text);
        QCOMPARE(item.logLevel, letter.at(0));
        QCOMPARE(item.color, color);
        QCOMPARE(item.dateText, line.mid(11, 8));
        QCOMPARE(item.displayText, QStringLiteral("[ServiceX.run] строка  ERROR: отказ"));
    }

    // "[FATAL]" is not a one-letter label: the text keeps it, and the level is the letter at 28.
    void fatalAndShortLines()
    {
        LoggerRegistry::registerLogger(false);
        LoggerRegistry::logger().log(LogLevel::Fatal, QStringLiteral("падение"));
        const LogViewItem fatal = LogViewItem::mapLogs(bufferedLines().constLast(), false);
        QVERIFY(fatal.displayText.startsWith(QStringLiteral("[FATAL] падение")));
        QCOMPARE(fatal.logLevel, QChar(u'F'));

        const LogViewItem shortLine
            = LogViewItem::mapLogs(QStringLiteral("Error while reading file: x"), true);
        QCOMPARE(shortLine.logLevel, QChar(u'E'));
        QCOMPARE(shortLine.color, QColor(0xff, 0x52, 0x52));
        QVERIFY(shortLine.dateText.isEmpty());
        QCOMPARE(shortLine.displayText, QStringLiteral("Error while reading file: x"));
    }

    // The request line: method and address, and the body as JSON; the request's headers are a map
    // text that only the fallback rule decodes (the bearer token comes masked).
    void requestLineOfTheHttpClient()
    {
        const QStringList lines = requestLines(200, R"({"id": "42", "status": 1})");
        const LogViewItem sent = only(lines, QStringLiteral("Request =>"));
        QCOMPARE(sent.kind, LogViewItem::Kind::Request);
        QCOMPARE(sent.url, QStringLiteral("=> POST https://terminals.example/api/v1/tasks/42"));
        QVERIFY(!sent.code);
        QVERIFY2(
            sent.headersJson && sent.headersJson->is_object(), qPrintable(sent.headers.value_or("none")));
        QVERIFY(sent.headersJson->at("Content-Type") == Json("application/json"));
        QVERIFY(!sent.headersJson->at("Authorization").get<std::string>().ends_with("long"));
        QVERIFY(sent.dataJson == std::optional<Json>(Json{{"status", 1}, {"result", {{"ok", true}}}}));
        QVERIFY(!sent.hasError());

        const LogViewItem answer = only(lines, QStringLiteral("Request <="));
        QCOMPARE(answer.url, QStringLiteral("<= POST https://terminals.example/api/v1/tasks/42"));
        QCOMPARE(answer.code, std::optional<QString>(QStringLiteral("200")));
        QCOMPARE(answer.headers, std::optional<QString>(QStringLiteral("content-type: application/json")));
        QVERIFY(answer.dataJson == std::optional<Json>(Json{{"id", "42"}, {"status", 1}}));
        QVERIFY(!answer.hasError());

        // The structured view shows code, headers and the body as a collapsible list.
        const DebugPayload details = requestPayload(answer);
        QCOMPARE(details.getItems().size(), 3);
        QCOMPARE(details.getItems().at(0).key, QStringLiteral("Code"));
        QCOMPARE(details.getItems().at(2).key, QStringLiteral("Body"));
        QCOMPARE(details.getItems().at(2).values.size(), 2);
    }

    // An error answer is written as "ERROR <status> headers[...] [address] code[...] data[...]".
    void errorLineOfTheHttpClient()
    {
        const QStringList lines
            = requestLines(404, R"({"error_code": "task_not_found", "detail": "Task not found"})");
        const LogViewItem failed = only(lines, QStringLiteral("Request <="));
        QCOMPARE(failed.kind, LogViewItem::Kind::Request);
        QCOMPARE(failed.logLevel, QChar(u'E'));
        QCOMPARE(failed.url, QStringLiteral("<= POST https://terminals.example/api/v1/tasks/42"));
        QCOMPARE(failed.code, std::optional<QString>(QStringLiteral("404")));
        QVERIFY(failed.hasError());
        QVERIFY(failed.headersJson && failed.headersJson->is_object());
        QVERIFY(failed.dataJson->at("detail") == Json("Task not found"));
    }

    // The viewer's list: this run newest first, the file's title and lines, the end title; the
    // "Request" chip is on after loading.
    void listOrderAndTitles()
    {
        ScreenLogsState logs;
        logs.setFilterWords({QStringLiteral("Request"), QStringLiteral("ToolsStorage"), QString()});
        logs.loadLines({QStringLiteral("2026-03-01 14:05:09.000001 [I] first"),
                           QStringLiteral("2026-03-01 14:05:10.000001 [I] second")},
            QStringList{QStringLiteral("2026-02-28 10:00:00.000001 [I] old one"),
                QStringLiteral("2026-02-28 10:00:01.000001 [W] old two")});
        const QList<LogViewItem>& items = logs.allItems();
        QCOMPARE(items.size(), 6);
        QCOMPARE(items.at(0).displayText, QStringLiteral("second"));
        QCOMPARE(
            items.at(2).displayText, QStringLiteral("Old session logs\nLines count[2]\nMax Cash Size[500]"));
        QCOMPARE(items.at(3).displayText, QStringLiteral("old two"));
        QVERIFY(items.at(3).isOldSession);
        QCOMPARE(items.at(5).displayText, QStringLiteral("Logs End\nLines count[5]\nMax Cash Size[1000]"));
        QCOMPARE(logs.chipState(QStringLiteral("Request")), QStringLiteral("enabled"));
        QCOMPARE(logs.rowCount(), 0); // nothing here mentions a request
    }

    // Chips: tap and long press go through neutral; the empty word matches every item.
    void filterChips()
    {
        ScreenLogsState logs;
        logs.setFilterWords({QStringLiteral("Request"), QStringLiteral("ToolsStorage"), QString()});
        logs.loadLines({QStringLiteral("2026-03-01 14:05:09.000001 [I] Request => [GET http://a] data[null]"),
                           QStringLiteral("2026-03-01 14:05:09.000002 [I] ToolsStorage getString[k][v]"),
                           QStringLiteral("2026-03-01 14:05:09.000003 [I] other")},
            std::nullopt);
        QCOMPARE(logs.rowCount(), 1);
        logs.tapChip(QStringLiteral("Request")); // enabled -> neutral: everything
        QCOMPARE(logs.chipState(QStringLiteral("Request")), QStringLiteral("neutral"));
        QCOMPARE(logs.rowCount(), 4);
        logs.longPressChip(QStringLiteral("ToolsStorage")); // neutral -> disabled
        QCOMPARE(logs.rowCount(), 3);
        logs.longPressChip(QStringLiteral("ToolsStorage")); // disabled -> neutral
        logs.tapChip(QString()); // the empty word enabled: everything
        QCOMPARE(logs.rowCount(), 4);
        logs.tapChip(QString());
        logs.longPressChip(QString()); // the empty word disabled: nothing
        QCOMPARE(logs.rowCount(), 0);
        logs.longPressChip(QString());
        logs.tapChip(QStringLiteral("not offered")); // enables the first offered word instead
        QCOMPARE(logs.chipState(QStringLiteral("Request")), QStringLiteral("enabled"));
    }

    // Filter and search changes reach a view as row removals and inserts, never as a reset (a list
    // view cancels a row it is still building by that row's old number after a reset): a copy kept
    // only from the model's signals matches the rows, highlights included, after every step.
    void rowsChangeRunByRun_data()
    {
        QTest::addColumn<QStringList>("steps"); // "tap:WORD", "hold:WORD" or "search:TEXT"
        QTest::newRow("chips") << QStringList{"tap:Request", "hold:ToolsStorage",
            "tap:", "tap:", "hold:ToolsStorage", "hold:", "hold:", "tap:ToolsStorage", "tap:Request"};
        QTest::newRow("search") << QStringList{"tap:Request", "search:o", "search:or", "search:order 1",
            "search:", "search:zzz", "search:der 2"};
        QTest::newRow("search within a chip") << QStringList{
            "search:order", "tap:Request", "hold:Request", "search:1", "tap:Request", "search:"};
    }

    void rowsChangeRunByRun()
    {
        QFETCH(QStringList, steps);
        ScreenLogsState logs;
        QAbstractItemModelTester tester(&logs, QAbstractItemModelTester::FailureReportingMode::QtTest);
        logs.setFilterWords({QStringLiteral("Request"), QStringLiteral("ToolsStorage"), QString()});
        const auto shownAt = [&logs](int row) {
            const QModelIndex index = logs.index(row);
            return logs.data(index, ScreenLogsState::RawTextRole).toString() + QLatin1Char('|')
                + logs.data(index, ScreenLogsState::BodyRole).toString();
        };
        QStringList mirror;
        connect(
            &logs, &QAbstractItemModel::rowsInserted, &logs, [&](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    mirror.insert(row, shownAt(row));
            });
        connect(&logs, &QAbstractItemModel::rowsRemoved, &logs,
            [&](const QModelIndex&, int first, int last) { mirror.remove(first, last - first + 1); });
        connect(&logs, &QAbstractItemModel::dataChanged, &logs,
            [&](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    mirror[row] = shownAt(row);
            });
        QSignalSpy resets(&logs, &QAbstractItemModel::modelReset);

        QStringList current;
        QStringList file;
        for (int i = 0; i < 30; ++i) {
            const QString time
                = QStringLiteral("2026-03-01 14:05:%1.000001 [I] ").arg(i, 2, 10, QLatin1Char('0'));
            const QString text = i % 3 == 0 ? QStringLiteral("Request => [GET http://a/order/%1] data[null]")
                : i % 3 == 1                ? QStringLiteral("ToolsStorage getString[order %1][v]")
                                            : QStringLiteral("order %1 opened");
            (i < 20 ? current : file).append(time + text.arg(i));
        }
        logs.loadLines(current, file);
        for (const QString& step : steps) {
            const QString word = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("tap:")))
                logs.tapChip(word);
            else if (step.startsWith(QLatin1String("hold:")))
                logs.longPressChip(word);
            else
                logs.setSearchText(word);
            QStringList expected;
            for (int row = 0; row < logs.rowCount(); ++row)
                expected.append(shownAt(row));
            QCOMPARE(mirror, expected);
        }
        QCOMPARE(resets.count(), 0);
    }

    // The search keeps the items that contain it and marks every occurrence, ignoring case.
    void searchHighlights()
    {
        ScreenLogsState logs;
        logs.loadLines({QStringLiteral("2026-03-01 14:05:09.000001 [I] Заказ <42> открыт, заказ ждёт"),
                           QStringLiteral("2026-03-01 14:05:09.000002 [I] other")},
            std::nullopt);
        logs.tapChip(QStringLiteral("request")); // off: the search alone decides
        logs.setSearchText(QStringLiteral("ЗАКАЗ"));
        QCOMPARE(logs.rowCount(), 1);
        const QString body = logs.data(logs.index(0), ScreenLogsState::BodyRole).toString();
        QCOMPARE(body.count(QStringLiteral("background-color:#e53935;font-weight:bold")), 2);
        QVERIFY(body.contains(QStringLiteral("&lt;42&gt;")));
        logs.setSearchText({});
        QCOMPARE(logs.rowCount(), 3);
    }

    // A 404 answer shows its address in red; an expanded request carries its structured view.
    void requestRowColours()
    {
        ScreenLogsState logs;
        logs.loadLines(requestLines(404, R"({"detail": "Task not found"})"), std::nullopt);
        QVERIFY(logs.rowCount() >= 2);
        int failedRow = -1;
        for (int row = 0; row < logs.rowCount(); ++row) {
            if (logs.data(logs.index(row), ScreenLogsState::BodyRole)
                    .toString()
                    .startsWith(QStringLiteral("<=")))
                failedRow = row;
        }
        QVERIFY(failedRow >= 0);
        QCOMPARE(logs.data(logs.index(failedRow), ScreenLogsState::BodyColorRole).value<QColor>(),
            QColor(0xff, 0x52, 0x52));
        QVERIFY(!logs.data(logs.index(failedRow), ScreenLogsState::DetailsRole).isValid());
        logs.toggleExpanded(failedRow);
        const QVariantMap details = logs.data(logs.index(failedRow), ScreenLogsState::DetailsRole).toMap();
        QCOMPARE(details.value(QStringLiteral("items")).toList().size(), 3);
    }

    // Save all writes every item's raw line, not only the shown ones.
    void saveAllWritesEveryLine()
    {
        ScreenLogsState logs;
        logs.loadLines({QStringLiteral("2026-03-01 14:05:09.000001 [I] one"),
                           QStringLiteral("2026-03-01 14:05:09.000002 [I] two")},
            std::nullopt);
        // Always into the display's own data folder, never where a dialog would point.
        const QString saved = logs.saveAllToDataFolder();
        QVERIFY(saved.contains(QRegularExpression(QStringLiteral("logs-\\d{13}\\.txt$"))));
        QCOMPARE(QFileInfo(saved).absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath());
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
            QStringLiteral("2026-03-01 14:05:09.000002 [I] two\n2026-03-01 14:05:09.000001 [I] one\n\n"));
        file.remove();
    }
};

GS_GUI_TEST_MAIN(TestLogViewer)
#include "tst_log_viewer.moc"
