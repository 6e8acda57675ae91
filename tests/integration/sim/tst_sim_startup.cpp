// The simulator's command line, its ready line and its end when the starting process goes away.

#include "SimulatorProcess.h"
#include "TestMain.h"

#include <QTcpServer>
#include <QTest>

using testsupport::SimulatorProcess;

// Runs the simulator binary as a child process and judges it from outside, by its exit code,
// standard output and standard error. Bad arguments and an occupied port must end it with code 1
// and a message on standard error. A good start prints the port it listens on, serves the given
// context over HTTP and ends with code 0 once its standard input closes. All children start
// through startSimulator, and the files they are given live in a temporary directory shared by the
// tests.
class TestSimStartup : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    // The local QFile closes on return, which flushes the content before a child process opens the
    // path. A failed open is not reported here; the path comes back either way.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return file.fileName();
    }

    void startSimulator(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No test creates none.ini, and the insert replaces any value inherited from the caller's
        // environment, so a deployment file on the machine cannot influence the result.
        environment.insert(
            QStringLiteral("GUEST_SCREEN_DEPLOYMENT"), _dir.filePath(QStringLiteral("none.ini")));
        process.setProcessEnvironment(environment);
        process.start(SimulatorProcess::binaryPath(), arguments);
    }

private slots:
    void refusesBadCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Valid JSON, but an array, so the refusal comes from the missing object and not from a
        // parse error.
        const QString notJson = writeFile(QStringLiteral("list.json"), "[1, 2]");
        const QString notPem = writeFile(QStringLiteral("not.pem"), "not a certificate");
        QTest::newRow("no port") << QStringList() << "--port is required";
        QTest::newRow("port not a number") << QStringList{"--port", "http"} << "--port needs a port number";
        // 70000 is numeric but above 65535, the highest TCP port.
        QTest::newRow("port too large") << QStringList{"--port", "70000"} << "--port needs a port number";
        QTest::newRow("TLS without certificate")
            << QStringList{"--port", "0", "--tls-port", "0"} << "--tls-port needs --tls-cert and --tls-key";
        QTest::newRow("certificate not PEM") << QStringList{"--port", "0", "--tls-port", "0", "--tls-cert",
            notPem, "--tls-key", notPem} << "not a readable PEM file";
        QTest::newRow("missing context file")
            << QStringList{"--port", "0", "--context", _dir.filePath("none.json")} << "cannot read";
        QTest::newRow("build configuration not an object")
            << QStringList{"--port", "0", "--build-config", notJson} << "does not hold a JSON object";
        QTest::newRow("token lifetime 0") << QStringList{"--port", "0", "--token-lifetime", "0"}
                                          << "--token-lifetime needs a positive number";
        QTest::newRow("unknown option") << QStringList{"--port", "0", "--verbose"} << "Unknown option";
    }
    void refusesBadCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        startSimulator(process, arguments);
        // A simulator that accepted the arguments would keep running, so it fails here after ten
        // seconds.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));
    }

    void portInUseIsAnError()
    {
        QTcpServer occupant;
        // Port 0 lets the system pick a free port; the server object holds it until the test
        // returns.
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        QProcess process;
        startSimulator(process, {QStringLiteral("--port"), QString::number(occupant.serverPort())});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("cannot listen"));
    }

    // One ready line on standard output, nothing else; the end of standard input ends the program.
    void readyLineAndEndWithStandardInput()
    {
        const QString context = writeFile(QStringLiteral("context.json"), R"({"orderOpened":false})");
        QProcess process;
        startSimulator(process, {"--port", "0", "--exit-with-stdin", "--context", context});
        QVERIFY(process.waitForStarted());
        QByteArray output;
        // Output may arrive in pieces, so reading goes on until a newline. The loop also stops
        // when nothing comes for ten seconds or the process ends, and the match below then fails
        // with the partial text.
        while (!output.contains('\n') && process.waitForReadyRead(10000))
            output += process.readAllStandardOutput();
        const QRegularExpression line(QStringLiteral("^guest-screen-sim listening http=(\\d+)\n$"));
        const auto match = line.match(QString::fromUtf8(output));
        QVERIFY2(match.hasMatch(), output.constData());
        // The child was asked for port 0, so the line has to name the port it was really given.
        QVERIFY(match.captured(1).toInt() > 0);

        // The context file is what the simulated POS answers with.
        QNetworkAccessManager network;
        const auto answer = testsupport::waitForReply(network.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/admin/pos/context").arg(match.captured(1))))));
        QCOMPARE(answer.body, QByteArray(R"({"orderOpened":false})"));

        // Closing the write channel gives the child end of file on standard input, which
        // --exit-with-stdin turns into its end.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(5000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // The ready line was already consumed above, so whatever is left would be extra output.
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

GS_TEST_MAIN(TestSimStartup)
#include "tst_sim_startup.moc"
