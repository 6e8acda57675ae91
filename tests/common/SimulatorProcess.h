#pragma once

// Runs the cloud simulator (guest-screen-sim, see sim/README.md) for one integration test:
// - writes a deployment file with credentials generated for this run and a throw-away TLS certificate,
// - starts the built simulator on free loopback ports and waits for its ready line,
// - completes the deployment file with the simulator's addresses, so the display under test can use it
//   as it is (GUEST_SCREEN_DEPLOYMENT or ConfigProduct(deploymentPath())),
// - offers synchronous admin calls, and stops the simulator when it goes out of scope.
// The simulator also quits by itself when the test process dies (it watches its standard input).
//
// Tests that include this header link Qt6::Network.

#include "TestBroker.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <chrono>

namespace testsupport {

// The outcome of one HTTP call: status 0 when no HTTP answer came (connection error, time-out).
struct HttpResult {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonObject object() const { return json().object(); }
    QJsonArray array() const { return json().array(); }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// Waits (turning the event loop) until the reply finishes or the time-out passes, then deletes it.
inline HttpResult waitForReply(
    QNetworkReply* reply, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished())
        reply->abort();
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    result.error = reply->error();
    reply->deleteLater();
    return result;
}

class SimulatorProcess {
public:
    struct Options {
        bool tls = true;
        // Further simulator options, for example {"--build-config", path} or {"--broker-port", "5673"}.
        QStringList extraArguments;
        // Runs the broker side on the test broker (TestBroker.h): connect answers carry its address and the
        // display's account, whose password becomes the deployment's [broker] password.
        bool broker = false;
    };

    // Generated for every run; the deployment file holds the same values.
    struct Credentials {
        QString authPassword;
        QString configSecret;
        QString configAppId;
        QString lokiUser;
        QString lokiPassword;
        QString crashKey;
        QString crashProject;
        QString brokerPassword;
        QString defaultPin;
        QString figmaToken;
    };

    SimulatorProcess() : SimulatorProcess(Options{}) { }
    explicit SimulatorProcess(Options options) : _options(std::move(options))
    {
        // Every run includes the characters that trip encoders: an escape look-alike ("%41"), quotes,
        // backslashes and the separators of INI files, forms and basic auth.
        _credentials.authPassword = randomText(11, true) + QStringLiteral("%41\"\\,;");
        _credentials.configSecret
            = QStringLiteral("Api-Key ") + randomText(8, false) + QLatin1Char('.') + randomText(32, false);
        _credentials.configAppId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        _credentials.lokiUser = randomText(12, false);
        _credentials.lokiPassword = randomText(8, true) + QStringLiteral("%7E+&=:");
        _credentials.crashKey = QUuid::createUuid().toString(QUuid::Id128);
        _credentials.crashProject = QStringLiteral("42");
        _credentials.brokerPassword = _options.broker ? TestBroker::displayPassword() : randomText(16, false);
        _credentials.defaultPin = QString::number(QRandomGenerator::global()->bounded(1000, 10000));
        _credentials.figmaToken = QStringLiteral("figd_") + randomText(40, false);
    }
    ~SimulatorProcess() { stop(); }

    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    static QString binaryPath()
    {
        return qEnvironmentVariable("GUEST_SCREEN_BINARY_DIR") + QStringLiteral("/sim/guest-screen-sim");
    }

    // Starts the simulator; false with a reason (including its error output) when it does not come up.
    bool start(QString* error = nullptr)
    {
        const auto fail = [&](const QString& reason) {
            if (error)
                *error = reason + QStringLiteral("\n") + output();
            stop();
            return false;
        };
        if (!_dir.isValid())
            return fail(QStringLiteral("no temporary directory"));
        writeDeployment();
        QStringList arguments{
            QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-with-stdin")};
        if (_options.tls) {
            QString certificateError;
            if (!makeCertificate(&certificateError))
                return fail(certificateError);
            arguments << QStringLiteral("--tls-port") << QStringLiteral("0") << QStringLiteral("--tls-cert")
                      << certificatePath() << QStringLiteral("--tls-key")
                      << _dir.filePath(QStringLiteral("sim-key.pem"));
        }
        if (_options.broker)
            arguments << QStringLiteral("--broker-dir") << TestBroker::directory();
        arguments << _options.extraArguments;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GUEST_SCREEN_DEPLOYMENT"), deploymentPath());
        _process.setProcessEnvironment(environment);
        // A file, not a pipe: a pipe nobody drains would block the simulator once its log fills it.
        _process.setStandardErrorFile(logPath());
        _process.setProgram(binaryPath());
        _process.setArguments(arguments);
        _process.start();
        if (!_process.waitForStarted(5000))
            return fail(QStringLiteral("cannot start %1: %2").arg(binaryPath(), _process.errorString()));

        static const QRegularExpression readyLine(
            QStringLiteral("guest-screen-sim listening http=(\\d+)(?: https=(\\d+))?"));
        QByteArray stdoutText;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000 && _process.state() == QProcess::Running) {
            _process.waitForReadyRead(100);
            stdoutText += _process.readAllStandardOutput();
            const auto match = readyLine.match(QString::fromUtf8(stdoutText));
            if (match.hasMatch()) {
                _httpPort = match.captured(1).toUShort();
                _httpsPort = match.captured(2).toUShort();
                completeDeployment();
                return true;
            }
        }
        return fail(QStringLiteral("the simulator did not report that it listens"));
    }

    void stop()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.closeWriteChannel(); // the simulator quits at the end of its standard input
        if (!_process.waitForFinished(3000)) {
            _process.kill();
            _process.waitForFinished(3000);
        }
    }

    bool isRunning() const { return _process.state() == QProcess::Running; }

    QUrl httpUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_httpPort)); }
    QUrl httpsUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(_httpsPort)); }
    QUrl httpUrl(const QString& path) const { return QUrl(httpUrl().toString() + path); }
    QUrl httpsUrl(const QString& path) const { return QUrl(httpsUrl().toString() + path); }

    QString deploymentPath() const { return _dir.filePath(QStringLiteral("deployment.ini")); }
    QString certificatePath() const { return _dir.filePath(QStringLiteral("sim-cert.pem")); }
    const Credentials& credentials() const { return _credentials; }

    // The simulator's log (its error output) so far, for failure messages.
    QString output() const
    {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    QString logPath() const { return _dir.filePath(QStringLiteral("sim.log")); }

    // A TLS configuration that trusts the simulator's certificate.
    QSslConfiguration sslConfiguration() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(certificatePath()));
        return configuration;
    }

    // Synchronous admin call; a JSON body is sent as given.
    HttpResult admin(const QByteArray& method, const QString& path, const QByteArray& body = {},
        std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        QNetworkRequest request(httpUrl(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return waitForReply(_network.sendCustomRequest(request, method, body), timeout);
    }
    HttpResult admin(const QByteArray& method, const QString& path, const QJsonObject& body)
    {
        return admin(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Recorded service requests (see sim/README.md), optionally filtered by path pattern and method.
    QJsonArray requests(const QString& pathPattern = {}, const QByteArray& method = {})
    {
        FormFields query;
        if (!pathPattern.isEmpty())
            query.append({QStringLiteral("path"), pathPattern});
        if (!method.isEmpty())
            query.append({QStringLiteral("method"), QString::fromLatin1(method)});
        const QString suffix
            = query.isEmpty() ? QString() : QLatin1Char('?') + QString::fromLatin1(encodeForm(query));
        return admin("GET", QStringLiteral("/admin/requests") + suffix).array();
    }

    // An access token from the token endpoint, for calling bearer-protected endpoints directly.
    QString accessToken()
    {
        QNetworkRequest request(httpUrl(QStringLiteral("/realms/master/protocol/openid-connect/token")));
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        const QByteArray form = encodeForm(passwordGrant(_credentials.authPassword));
        const HttpResult result = waitForReply(_network.post(request, form));
        return result.object().value(QStringLiteral("access_token")).toString();
    }

    using FormFields = QList<QPair<QString, QString>>;

    // The token request's form fields, in the order the display sends them.
    static FormFields passwordGrant(const QString& password)
    {
        return {{QStringLiteral("grant_type"), QStringLiteral("password")},
            {QStringLiteral("client_id"), QStringLiteral("services-cli")},
            {QStringLiteral("username"), QStringLiteral("guest-screen-app")},
            {QStringLiteral("password"), password}};
    }

    // "name=value&..." with every reserved character percent-encoded ("%", "+", "&" and "=" included).
    // QUrlQuery is no help here: it takes a "%" followed by two hex digits as already encoded.
    static QByteArray encodeForm(const FormFields& fields)
    {
        QByteArrayList pairs;
        for (const auto& [name, value] : fields)
            pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
        return pairs.join('&');
    }

private:
    // Letters and digits, with punctuation that deployment files must quote when `punctuation` is set.
    static QString randomText(int length, bool punctuation)
    {
        static const QString plain
            = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        static const QString marks = QStringLiteral(",;#!-_.\"\\=+%&");
        QString text;
        for (int i = 0; i < length; ++i) {
            const QString& set = punctuation && i % 3 == 1 ? marks : plain;
            text += set.at(QRandomGenerator::global()->bounded(int(set.size())));
        }
        return text;
    }

    bool makeCertificate(QString* error)
    {
        const QString script
            = qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/sim/make-tls-cert");
        QProcess openssl;
        openssl.start(QStringLiteral("bash"), {script, _dir.path()});
        if (openssl.waitForFinished(30000) && openssl.exitCode() == 0 && QFile::exists(certificatePath()))
            return true;
        *error = QStringLiteral("cannot create the TLS certificate with %1: %2")
                     .arg(script, QString::fromUtf8(openssl.readAllStandardError()));
        return false;
    }

    void writeDeployment()
    {
        QSettings ini(deploymentPath(), QSettings::IniFormat);
        ini.clear();
        ini.setValue(QStringLiteral("auth/password"), _credentials.authPassword);
        ini.setValue(QStringLiteral("config_service/secret"), _credentials.configSecret);
        ini.setValue(QStringLiteral("loki/user"), _credentials.lokiUser);
        ini.setValue(QStringLiteral("loki/password"), _credentials.lokiPassword);
        ini.setValue(QStringLiteral("crash/dsn"), crashDsn(QStringLiteral("127.0.0.1")));
        ini.setValue(QStringLiteral("broker/password"), _credentials.brokerPassword);
        ini.setValue(QStringLiteral("settings/default_pin"), _credentials.defaultPin);
        ini.setValue(QStringLiteral("figma/token"), _credentials.figmaToken);
    }

    // The addresses are known only once the simulator listens; it has read its credentials by then.
    void completeDeployment()
    {
        const QString http = httpUrl().toString();
        const QString https = _options.tls ? httpsUrl().toString() : http;
        QSettings ini(deploymentPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("auth/base_url"), http);
        ini.setValue(QStringLiteral("services/payload_base_url"), http);
        ini.setValue(QStringLiteral("services/terminals_base_url"), http);
        ini.setValue(QStringLiteral("config_service/url"),
            https + QStringLiteral("/api/v01/config-app/") + _credentials.configAppId + QLatin1Char('/'));
        ini.setValue(QStringLiteral("config_service/test_server_url"), http + QLatin1Char('/'));
        ini.setValue(QStringLiteral("loki/push_url"), http + QStringLiteral("/loki/api/v1/push/mobile"));
        ini.setValue(QStringLiteral("crash/dsn"), crashDsn(QStringLiteral("127.0.0.1:%1").arg(_httpPort)));
        ini.setValue(QStringLiteral("figma/api_base_url"), http);
        if (_options.tls)
            ini.setValue(QStringLiteral("tls/extra_ca_file"), certificatePath());
    }

    QString crashDsn(const QString& hostAndPort) const
    {
        return QStringLiteral("http://%1@%2/%3")
            .arg(_credentials.crashKey, hostAndPort, _credentials.crashProject);
    }

    Options _options;
    Credentials _credentials;
    QTemporaryDir _dir;
    QProcess _process;
    QNetworkAccessManager _network;
    quint16 _httpPort = 0;
    quint16 _httpsPort = 0;
};

// A simulator on plain HTTP whose broker side works on the running test broker (TestBroker.h); null,
// with the reason, when the broker is not running or the simulator does not start.
inline std::unique_ptr<SimulatorProcess> startedOnTestBroker(QString* why)
{
    if (!TestBroker::isRunning(why))
        return nullptr;
    SimulatorProcess::Options options;
    options.tls = false;
    options.broker = true;
    auto sim = std::make_unique<SimulatorProcess>(options);
    if (!sim->start(why))
        return nullptr;
    return sim;
}

} // namespace testsupport
