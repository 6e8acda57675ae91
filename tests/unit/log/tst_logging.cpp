/*
 * Checks the path of a log line from the logging functions to the outputs: the caller's name is
 * put in front, secrets are masked, hidden topics collapsed, and the result goes to a memory
 * buffer, standard error, a file or a capturing output. Other tests drive the buffer, the file
 * output and the formatter directly, with prepared events and no logger in between. The logger
 * registration, the masked secrets and the hidden texts are shared by the whole process, so the
 * order of the tests matters: the first needs a program in which no logger is registered yet, and
 * later ones register their own.
 */
#include "FileSource.h"
#include "LimitedConsoleOutput.h"
#include "LimitedFileOutput.h"
#include "Log.h"
#include "Logger.h"
#include "LoggerTools.h"
#include "SecretMask.h"
#include "StderrCapture.h"
#include "StderrOutput.h"
#include "SupportPrinter.h"
#include "TestMain.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace std::chrono;

namespace {
// Records the final text of each event, as an output receives it after masking and collapsing.
struct CapturingOutput : LogOutput {
    QStringList lines;
    void output(const OutputEvent& event) override { lines.append(event.text()); }
};

// Makes an event that skips the logger and its formatting: the rendered text is exactly the given
// one, so tests can number rows and recognise them after a trim.
OutputEvent eventWithText(const QString& text)
{
    return OutputEvent{{text}, LogEvent{LogLevel::Info, text, std::nullopt, system_clock::now()}};
}

// A log file whose rewrites fail the first `failures` times (another process holds it, the disk
// refuses), counting every attempt.
class StubbornFile : public FileSource {
public:
    // The counter belongs to the caller and is held by reference, so it stays readable from
    // outside and goes on counting if the file is opened anew.
    StubbornFile(const QString& path, int failures, int& attempts)
        : FileSource(path), _failures(failures), _attempts(attempts)
    {
    }
    bool setLines(const QStringList& lines) override
    {
        ++_attempts;
        // The attempt is counted before the test: with failures = 1 the first rewrite fails and
        // the second reaches the real file. A negative value fails each time.
        if (_failures < 0 || _attempts <= _failures)
            return false;
        return FileSource::setLines(lines);
    }

private:
    int _failures; // negative: every rewrite fails
    int& _attempts;
};

// Puts the stubborn file under the real trimming logic through openFile(). The base class has to
// call that after its constructor, as a virtual call from there would not reach this override.
class OutputWithStubbornFile : public LimitedFileOutput {
public:
    OutputWithStubbornFile(const QString& directory, int failures)
        : LimitedFileOutput(directory), _failures(failures)
    {
    }
    int attempts = 0;

protected:
    std::unique_ptr<FileSource> openFile(const QString& path) override
    {
        return std::make_unique<StubbornFile>(path, _failures, attempts);
    }

private:
    int _failures;
};

// Supplies real signatures from the compiler in use: a static method, a template and a lambda
// inside a method. Each location is taken inside the function itself, since that is the name to be
// found.
struct Sample {
    static QString name() { return callerName(std::source_location::current().function_name()); }
    template <class T>
    static QString templated(T)
    {
        return callerName(std::source_location::current().function_name());
    }
    QString fromLambda()
    {
        return [] { return callerName(std::source_location::current().function_name()); }();
    }
};
} // namespace

class TestLogging : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Masks and hidden texts outlive a test, so they are emptied here; otherwise a leftover
        // would change the lines the next test expects. The registered logger stays.
        SecretMask::clear();
        LoggerTools::hideLogsWithThisText().clear();
    }

    // Must run first: nothing has registered the logger yet, as at the very start of the program.
    void linesBeforeRegistrationReachTheRegisteredOutputs()
    {
        testsupport::StderrCapture stderrCapture;
        // No output exists yet, so this warning goes straight to standard error and is also kept
        // for the outputs registered later.
        logW(QStringLiteral("Deployment settings not found path[/nowhere/deployment.ini]"));
        logD(QStringLiteral("an early detail"));
        const QByteArray echoed = stderrCapture.text();
        QVERIFY2(echoed.contains("[W] [TestLogging.linesBeforeRegistrationReachTheRegisteredOutputs] "
                                 "Deployment settings not found"),
            echoed.constData());
        QVERIFY(!echoed.contains("an early detail")); // only warnings and errors are echoed early

        auto capture = std::make_shared<CapturingOutput>();
        // A second capture separates what the registered output prints from the early echo checked
        // above.
        testsupport::StderrCapture registeredStderr;
        LoggerRegistry::registerLogger(false, {std::make_shared<StderrOutput>(), capture});
        logI(QStringLiteral("after registration"));
        // Two lines kept from before the registration and one after it, delivered in the order
        // they were logged.
        QCOMPARE(capture->lines.size(), 3);
        QVERIFY(
            capture->lines[0].contains("[W]") && capture->lines[0].contains("Deployment settings not found"));
        QVERIFY(capture->lines[1].contains("[D]") && capture->lines[1].endsWith("an early detail"));
        QVERIFY(capture->lines[2].endsWith("after registration"));
        // The memory buffer gets the early lines too, though it was not passed to
        // registerLogger().
        QCOMPARE(LoggerRegistry::consoleOutput()->getCash().size(), 3);
        // The warning was on standard error already; the debug line is new there.
        const QByteArray registered = registeredStderr.text();
        QVERIFY(!registered.contains("Deployment settings not found"));
        QVERIFY(registered.contains("an early detail"));

        // Registering again brings an empty buffer: the early lines are handed over once and are
        // not replayed.
        LoggerRegistry::registerLogger(false); // a later registration starts afresh
        QVERIFY(LoggerRegistry::consoleOutput()->getCash().isEmpty());
    }

    void lineFormat_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        QTest::newRow("trace") << int(LogLevel::Trace) << "[T]";
        QTest::newRow("debug") << int(LogLevel::Debug) << "[D]";
        QTest::newRow("info") << int(LogLevel::Info) << "[I]";
        QTest::newRow("warning") << int(LogLevel::Warning) << "[W]";
        QTest::newRow("error") << int(LogLevel::Error) << "[E]";
        QTest::newRow("fatal") << int(LogLevel::Fatal) << "[FATAL]";
    }
    void lineFormat()
    {
        QFETCH(int, level);
        QFETCH(QString, label);
        LogEvent event{LogLevel(level), "[A.b] text", std::nullopt, system_clock::now()};
        const QString line = SupportPrinter::formatLine(event);
        // The fraction may have three or six digits, because the current time can happen to fall
        // on a whole millisecond. Group 1 is the fraction and group 2 the label compared below.
        static const QRegularExpression shape(
            R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.(\d{3}|\d{6}) (\[[A-Z]+\]) \[A\.b\] text$)");
        const auto match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(2), label);

        event.error = QStringLiteral("boom");
        // The error text follows the message on the same line, after two spaces and "ERROR:".
        QVERIFY(SupportPrinter::formatLine(event).endsWith("[A.b] text  ERROR: boom"));
    }

    void fractionDigits_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("sub-millisecond digits") << qint64(123456) << ".123456";
        // Whole milliseconds are written with three digits, so 123000 microseconds give ".123" and
        // zero gives ".000".
        QTest::newRow("whole milliseconds") << qint64(123000) << ".123";
        QTest::newRow("zero") << qint64(0) << ".000";
        // With a remainder below a millisecond all six digits are written, padded on the left: 7
        // gives ".000007".
        QTest::newRow("leading zeros") << qint64(7) << ".000007";
    }
    void fractionDigits()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        const auto time = system_clock::time_point(seconds(1'700'000'000) + microseconds(micros));
        const QString text = SupportPrinter::formatTime(time);
        QVERIFY2(text.endsWith(fraction), qPrintable(text));
        // Date, space and time of day take 10 + 1 + 8 = 19 characters, which puts the dot at index
        // 19.
        QCOMPARE(text.indexOf('.'), 19);
    }

    // The date and time of day are worked out once per second: each time still gets its own second's,
    // whichever order the times come in.
    void timeOfDayOfEachSecond()
    {
        const qint64 base = 1'700'000'000;
        // The repeated 0 asks for the same second twice. The later values jump back, 200 days
        // ahead, and to the second before the base, so a remembered second that was reused wrongly
        // would show. Over 200 days the local offset from UTC may change as well.
        for (const qint64 offset : {0, 0, 1, 60, 0, 86400 * 200, -1, 1}) {
            const auto time = system_clock::time_point(seconds(base + offset) + microseconds(250));
            // Qt works out the same local time independently; the added 250 microseconds appear as
            // ".000250".
            const QString expected
                = QDateTime::fromSecsSinceEpoch(base + offset).toString("yyyy-MM-dd HH:mm:ss") + ".000250";
            QCOMPARE(SupportPrinter::formatTime(time), expected);
        }
    }

    // The rule behind the rows: return type, parameters, template arguments and outer namespaces
    // are dropped, and the class and method that remain are joined by a dot.
    void callerNames_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("caller");
        QTest::newRow("method") << "void ServiceAuth::setAuthData(const AuthData&)"
                                << "ServiceAuth.setAuthData";
        QTest::newRow("coroutine") << "QCoro::Task<void> ServiceAuth::init()"
                                   << "ServiceAuth.init";
        QTest::newRow("namespace") << "void ns::inner::Foo::bar(int)"
                                   << "Foo.bar";
        // A lambda is reported under the method that contains it, as its own name would tell a
        // reader of the log nothing.
        QTest::newRow("lambda") << "ServiceAuth::init()::<lambda()>"
                                << "ServiceAuth.init";
        QTest::newRow("template with") << "void ToolsEventBus::post(const E&) [with E = X]"
                                       << "ToolsEventBus.post";
        QTest::newRow("class template") << "void Request<T>::send() [with T = int]"
                                        << "Request.send";
        QTest::newRow("free function") << "int main(int, char**)"
                                       << "main";
        QTest::newRow("gcc anonymous namespace") << "void (anonymous namespace)::helper()"
                                                 << "helper";
        // Text without a parameter list is not taken for a function and gives an empty name.
        QTest::newRow("no parenthesis") << "weird"
                                        << "";
    }
    void callerNames()
    {
        QFETCH(QString, signature);
        QFETCH(QString, caller);
        QCOMPARE(callerName(signature.toStdString()), caller);
    }

    // The rows above use fixed signatures; this test uses those of the compiler building the
    // program, so a different spelling shows up here.
    void callerFromRealSourceLocation()
    {
        QCOMPARE(Sample::name(), QStringLiteral("Sample.name"));
        QCOMPARE(Sample::templated(1), QStringLiteral("Sample.templated"));
        Sample sample;
        QCOMPARE(sample.fromLambda(), QStringLiteral("Sample.fromLambda"));
    }

    void loggingFunctionsPrefixCaller()
    {
        // Starts with an empty buffer, which the count of three below depends on.
        LoggerRegistry::registerLogger(false);
        logI(QStringLiteral("hello"));
        logE(QStringLiteral("failed"), QStringLiteral("why"));
        // The tagged form puts the given tag in front, without brackets, in place of the caller's
        // name.
        TaggedLogger::info(QStringLiteral("ToolsStorage"), QStringLiteral("getString[k][v]"));
        const auto events = LoggerRegistry::consoleOutput()->getCash();
        QCOMPARE(events.size(), 3);
        // origin.message holds the message with its caller but without time and level; text() is
        // the complete line, as the next check shows.
        QCOMPARE(
            events.at(0).origin.message, QStringLiteral("[TestLogging.loggingFunctionsPrefixCaller] hello"));
        QVERIFY(events.at(1).text().endsWith(
            "[E] [TestLogging.loggingFunctionsPrefixCaller] failed  ERROR: why"));
        QCOMPARE(events.at(2).origin.message, QStringLiteral("ToolsStorage getString[k][v]"));
    }

    void bufferTrimsToNineHundred()
    {
        LimitedConsoleOutput buffer;
        for (int i = 0; i < 1000; ++i)
            buffer.output(eventWithText(QString::number(i)));
        // Exactly 1000 entries are still kept; the trim comes with the one after.
        QCOMPARE(buffer.getCash().size(), 1000);
        buffer.output(eventWithText(QStringLiteral("1000")));
        const auto kept = buffer.getCash();
        QCOMPARE(kept.size(), 900);
        // Of the 1001 entries 0 to 1000 the oldest 101 go, so 101 is the first of the 900 left.
        // Cutting well below the limit means that the next 100 entries need no trim.
        QCOMPARE(kept.first().text(), QStringLiteral("101"));
        QCOMPARE(kept.last().text(), QStringLiteral("1000"));
    }

    void fileTrimsToNewestFourHundred()
    {
        QTemporaryDir dir;
        LimitedFileOutput file(dir.path());
        for (int i = 1; i <= 500; ++i)
            file.output(eventWithText(QString::number(i)));
        FileSource source(dir.path() + "/app_logs.txt");
        // 500 rows are still allowed; row 501 causes the file to be rewritten.
        QCOMPARE(source.readLines().size(), 500);
        file.output(eventWithText(QStringLiteral("501")));
        const QStringList lines = source.readLines();
        QCOMPARE(lines.size(), 400);
        // The newest 400 of 501 rows are 102 to 501, and the row that caused the trim is among
        // them.
        QCOMPARE(lines.first(), QStringLiteral("102"));
        QCOMPARE(lines.last(), QStringLiteral("501"));
    }

    // The second output has to count the 450 rows it finds. Counting from zero it would see just
    // its own 51, and the file would stay at 501 rows instead of being cut to 400.
    void fileContinuesCountingAnExistingFile()
    {
        QTemporaryDir dir;
        {
            // The inner scope ends the first output before the second opens the same file, as
            // between two runs of the program.
            LimitedFileOutput first(dir.path());
            for (int i = 1; i <= 450; ++i)
                first.output(eventWithText(QString::number(i)));
        }
        LimitedFileOutput second(dir.path());
        for (int i = 451; i <= 501; ++i)
            second.output(eventWithText(QString::number(i)));
        QCOMPARE(FileSource(dir.path() + "/app_logs.txt").readLines().size(), 400);
    }

    void fileStaysBoundedWhenTrimsFail_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("maxAttempts");
        QTest::addColumn<int>("maxRowsAtEnd");
        QTest::addColumn<bool>("keepsWriting");
        // Tries again after a trim's worth of rows, gives up at twice the limit.
        QTest::newRow("every trim fails") << -1 << 6 << 1000 << false;
        // After one failure the trims work again. Going from 400 to 501 rows takes 101 rows, so
        // 3000 rows need about 25 trims, within the bound of 30, and the file ends with at most
        // 500 rows.
        QTest::newRow("first trim fails") << 1 << 30 << 500 << true;
    }
    void fileStaysBoundedWhenTrimsFail()
    {
        QFETCH(int, failures);
        QFETCH(int, maxAttempts);
        QFETCH(int, maxRowsAtEnd);
        QFETCH(bool, keepsWriting);
        QTemporaryDir dir;
        OutputWithStubbornFile output(dir.path(), failures);
        for (int i = 1; i <= 3000; ++i)
            output.output(eventWithText(QString::number(i)));
        const QStringList lines = FileSource(dir.path() + "/app_logs.txt").readLines();
        QVERIFY2(lines.size() <= maxRowsAtEnd, qPrintable(QString::number(lines.size())));
        // If trims keep failing, writing stops at the upper bound and row 3000 is missing; after a
        // single failure the last row must be there.
        QCOMPARE(lines.last() == QStringLiteral("3000"), keepsWriting);
        // Not retried line by line.
        QVERIFY2(output.attempts <= maxAttempts, qPrintable(QString::number(output.attempts)));
    }

    void longEntryIsCutInFileOnly()
    {
        QTemporaryDir dir;
        LimitedFileOutput file(dir.path());
        LimitedConsoleOutput buffer;
        const OutputEvent big = eventWithText(QString(6000, QLatin1Char('x')));
        file.output(big);
        buffer.output(big);
        const QStringList lines = FileSource(dir.path() + "/app_logs.txt").readLines();
        QCOMPARE(lines.size(), 1);
        // The file cuts the entry to 5000 characters, while the memory buffer below keeps the full
        // 6000.
        QCOMPARE(lines.first().size(), 5000);
        QCOMPARE(buffer.getCash().first().text().size(), 6000);
    }

    void multiLineMessageIsOneRowButSeveralLines()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/app_logs.txt";
        FileSource source(path);
        QVERIFY(source.addLine(QStringLiteral("first\nsecond\r\nthird")));
        // The count goes by added entries, while readLines() splits at line breaks, both "\n" and
        // "\r\n". One entry can therefore be several lines, and the two numbers need not agree.
        QCOMPARE(source.rowsCount(), 1);
        QCOMPARE(source.readLines(), (QStringList{"first", "second", "third"}));
    }

    void malformedUtf8IsReplacedNotFatal()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/app_logs.txt";
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        // The bytes ff and fe do not occur in valid UTF-8. The space after them also ends the hex
        // escape; a "b" directly behind would be read as one more digit.
        raw.write("ok\n\xff\xfe bad\n");
        raw.close();
        const QStringList lines = FileSource(path).readLines();
        // Damaged bytes cost neither the line they are in nor the one before it; they come back as
        // replacement characters.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1).contains(QChar::ReplacementCharacter));
    }

    void hiddenTextsCollapseInEveryOutput()
    {
        auto capture = std::make_shared<CapturingOutput>();
        LoggerRegistry::registerLogger(false, {capture});
        // Added after the registration and still effective, because the list is consulted when a
        // line is logged.
        LoggerTools::hideLogsWithThisText() << QStringLiteral("Secret-Topic");
        logI(QStringLiteral("about the SECRET-topic here"));
        logI(QStringLiteral("ordinary"));
        // The match ignores case, and the replacement names the text as it was registered, not as
        // it stood in the message.
        const QString expected
            = QStringLiteral("HIDED BY LoggerTools.collapseLogsWithThisText key[Secret-Topic]");
        QVERIFY(capture->lines.at(0).endsWith(expected));
        // Checks the memory buffer as well, since the collapse has to hold for the outputs
        // together and not just for the added one.
        QVERIFY(LoggerRegistry::consoleOutput()->getCash().at(0).text().endsWith(expected));
        QVERIFY(capture->lines.at(1).endsWith("ordinary"));
    }

    void secretsAreMaskedInMessagesAndErrors()
    {
        auto capture = std::make_shared<CapturingOutput>();
        LoggerRegistry::registerLogger(false, {capture});
        SecretMask::add(QStringLiteral("p@ss;word-123"));
        SecretMask::add(QStringLiteral("short")); // too short to mask safely
        // The longer secret has to be replaced before the shorter one it contains; the other way
        // round "-and-more" would be left behind the asterisks.
        SecretMask::add(QStringLiteral("p@ss;word-123-and-more")); // contains the first: masked whole
        logE(QStringLiteral("password=p@ss;word-123 token=p@ss;word-123-and-more short"),
            QStringLiteral("echo p@ss;word-123"));
        const QString line = capture->lines.first();
        QVERIFY2(!line.contains("p@ss"), qPrintable(line));
        // The five letters of "short" remain: masking such a brief text would also blot out
        // ordinary words.
        QVERIFY(line.contains("password=******** token=******** short"));
        // The error text is a separate argument and is masked like the message.
        QVERIFY(line.endsWith("ERROR: echo ********"));
    }

    void updateLoggerReplaysHistoryIntoFile()
    {
        QTemporaryDir dir;
        // Set before the file output is created, so that its default path lies in the temporary
        // directory and not in the user's data; the check of the path below confirms it.
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        LoggerRegistry::registerLogger(false);
        logI(QStringLiteral("before the switch"));
        QVERIFY(!LoggerRegistry::isFileOutputRegistered());

        LoggerRegistry::updateLogger(true);
        const auto consoleAfterFirstSwitch = LoggerRegistry::consoleOutput();
        LoggerRegistry::updateLogger(true); // the same request again changes nothing
        // Compares the objects, not their contents: a repeated request must not build the logger
        // anew, which would also replay the history a second time.
        QCOMPARE(LoggerRegistry::consoleOutput(), consoleAfterFirstSwitch);
        QVERIFY(LoggerRegistry::isFileOutputRegistered());

        const QString path = LimitedFileOutput::defaultPath();
        QVERIFY(path.startsWith(dir.path()));
        // Waits up to two seconds because the replayed line need not be in the file when
        // updateLogger() returns. One row is expected, for the one line logged before the switch.
        QTRY_VERIFY_WITH_TIMEOUT(FileSource(path).readLines().size() == 1, 2000);
        const QString replayed = FileSource(path).readLines().first();
        // The replayed line carries a second timestamp and label in front of the original one.
        QVERIFY2(replayed.count(QStringLiteral("[I]")) == 2 && replayed.endsWith("before the switch"),
            qPrintable(replayed));

        // Switches the file output off again before the temporary directory is deleted at the end
        // of the test.
        LoggerRegistry::updateLogger(false);
        QVERIFY(!LoggerRegistry::isFileOutputRegistered());
    }
};

GS_TEST_MAIN(TestLogging)
#include "tst_logging.moc"
