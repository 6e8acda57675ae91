/*
 * Assembles the simulator: builds the services around shared token and task stores, registers
 * their routes and opens the listeners. Requests from both listeners go through one handler to
 * _dispatcher, which works with the service and admin routers, the request log and the fault
 * injector. The broker side exists when a broker node is configured, so code that can run without
 * it tests _brokerSide first. Construction opens no port; listen must be called, and httpPort() is
 * 0 until then.
 */
#include "Simulator.h"

#include "Log.h"
#include "SimHttpServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace {
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

// QSslKey has to be told the algorithm, so RSA is tried first and then EC. When neither fits, a
// null key comes back and listen rejects it.
QSslKey readPrivateKey(const QByteArray& pem)
{
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec})
        if (QSslKey key(pem, algorithm); !key.isNull())
            return key;
    return {};
}
} // namespace

// Members are initialised in the order the header declares them. _settings must stay ahead of the
// services, because their initialisers read it and the parameter has been moved from by then. The
// routers are declared after the services, so routes are registered in the body.
Simulator::Simulator(SimSettings settings, QObject* parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _tokens(_settings.tokenLifetime)
    , _auth(_tokens, _settings.authPassword)
    , _pairing(_tokens, _settings.pos)
    , _terminals(_tokens, _tasks, _settings.broker, _settings.pos.displayConfig)
    , _pos(_tasks, _settings.pos.terminalId, _settings.pos.componentName, _settings.context)
    , _configApp(_settings.configServiceSecret, _settings.buildConfig)
    , _loki(_settings.lokiUser, _settings.lokiPassword)
    , _crash(_settings.crashDsn)
    , _figma(_settings.figmaToken)
    , _scenario(_pos,
          {[this](const Json& context) {
               // Tested at call time, because _brokerSide is declared later and filled in the
               // constructor body.
               if (_brokerSide)
                   _brokerSide->publishContext(Json{{"context", context}});
           },
              [this](const QString& action) { breakDisplayLinks(action); }})
    , _adminApi(SimState{_requests, _faults, _tokens, _pairing, _terminals, _tasks, _pos, _configApp, _loki,
                    _crash, _scenario},
          [this] { reset(); })
    , _dispatcher(_serviceRoutes, _adminRoutes, _requests, _faults)
{
    _auth.registerRoutes(_serviceRoutes);
    _pairing.registerRoutes(_serviceRoutes);
    _terminals.registerRoutes(_serviceRoutes);
    _configApp.registerRoutes(_serviceRoutes);
    _loki.registerRoutes(_serviceRoutes);
    _crash.registerRoutes(_serviceRoutes);
    _pictures.registerRoutes(_serviceRoutes);
    _figma.registerRoutes(_serviceRoutes);
    _dishPictures.registerRoutes(_serviceRoutes);
    _adminApi.registerRoutes(_adminRoutes);
    if (_settings.brokerNode) {
        _brokerSide
            = std::make_unique<BrokerSide>(*_settings.brokerNode, _settings.pos.terminalId, _tasks, _pos);
        // The hook needs no null test, since it is installed after _brokerSide has been created.
        _terminals.setConnectHook([this](const QString& terminalId, const QString& component) {
            _brokerSide->onConnect(terminalId, component);
        });
        _brokerSide->registerRoutes(_adminRoutes);
        if (_settings.broker.password != _settings.brokerNode->displayPassword)
            logW(QStringLiteral("broker: the password of connect answers is not the display account's of %1 "
                                "(set [broker] password to its display-password): the display cannot log in")
                     .arg(_settings.brokerNode->directory));
    }
}

// Defined here, where SimHttpServer is a complete type; the header forward-declares it, and
// unique_ptr needs the full type to delete it.
Simulator::~Simulator() = default;

void Simulator::listen()
{
    const auto handler
        = [this](const HttpRequest& request, ReplySlot slot) { _dispatcher.dispatch(request, slot); };
    _http = std::make_unique<SimHttpServer>(QStringLiteral("http"), handler);
    _httpPort = _http->listen(QHostAddress::LocalHost, _settings.httpPort);
    if (_httpPort == 0)
        throw SettingsError("cannot listen on 127.0.0.1:" + std::to_string(_settings.httpPort));
    // Built from the bound port, not the requested one: with --port 0 the system picks a port and
    // listen returns it.
    _scenario.setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(_httpPort));
    if (!_settings.tlsPort)
        return;
    const QSslCertificate certificate(readFile(_settings.tlsCertFile), QSsl::Pem);
    const QSslKey key = readPrivateKey(readFile(_settings.tlsKeyFile));
    if (certificate.isNull() || key.isNull())
        throw SettingsError("the TLS certificate or key is not a readable PEM file");
    _https = std::make_unique<SimHttpServer>(QStringLiteral("https"), handler);
    // The certificate and key are set before listening, so the first connection is already served
    // over TLS.
    _https->sslSetup(certificate, key);
    _tlsPort = _https->listen(QHostAddress::LocalHost, *_settings.tlsPort);
    if (*_tlsPort == 0)
        throw SettingsError("cannot listen on 127.0.0.1:" + std::to_string(*_settings.tlsPort));
}

void Simulator::playScenario(const Json& scenario)
{
    _scenario.load(scenario);
    _scenario.playWhenSubscribed();
}

void Simulator::breakDisplayLinks(const QString& action)
{
    if (!_brokerSide) {
        logW(QStringLiteral("scenario: %1 needs the broker side (--broker-dir)").arg(action));
        return;
    }
    try {
        // Any action other than close-connections is carried out as delete-queue, once for each
        // remembered subscriber.
        if (action == QLatin1String("close-connections"))
            _brokerSide->closeDisplayConnections([](const QString& failure) {
                if (!failure.isEmpty())
                    logW(QStringLiteral("scenario: ") + failure);
            });
        else
            for (const SimulatedPos::Subscriber& subscriber : _pos.subscribers())
                _brokerSide->deleteDisplayQueue(subscriber.terminalId);
    } catch (const BadRequest& error) {
        logW(QStringLiteral("scenario: ") + QString::fromUtf8(error.what()));
    }
}

void Simulator::reset()
{
    // The listeners, ports and registered routes are left alone, so clients can go on using the
    // same address. _pos.reset also invalidates answers still waiting on a timer.
    _dispatcher.dropHangingReplies();
    _tokens.expireAll();
    _tasks.clear();
    _requests.clear();
    _faults.clear();
    _pairing.clear();
    _terminals.reset();
    _pos.reset();
    _configApp.reset();
    _loki.clear();
    _crash.clear();
    _scenario.reset();
    if (_brokerSide)
        _brokerSide->reset();
}
