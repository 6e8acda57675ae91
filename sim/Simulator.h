#pragma once

#include "AdminApi.h"
#include "AuthService.h"
#include "BrokerSide.h"
#include "ConfigAppService.h"
#include "CrashService.h"
#include "DishPictureService.h"
#include "FaultInjector.h"
#include "FigmaService.h"
#include "LokiService.h"
#include "PairingService.h"
#include "PictureService.h"
#include "RequestDispatcher.h"
#include "RequestLog.h"
#include "Router.h"
#include "ScenarioPlayer.h"
#include "SimSettings.h"
#include "SimulatedPos.h"
#include "TaskStore.h"
#include "TerminalsService.h"
#include "TokenStore.h"

#include <QObject>

#include <memory>

class SimHttpServer;

// The whole simulator: its services, their state, the admin API and the listeners.
class Simulator : public QObject {
public:
    explicit Simulator(SimSettings settings, QObject* parent = nullptr);
    ~Simulator() override;

    // Binds the plain and, when configured, the TLS listener on 127.0.0.1; throws SettingsError.
    void listen();
    quint16 httpPort() const { return _httpPort; }
    std::optional<quint16> tlsPort() const { return _tlsPort; }

    // Everything back to the start state; hanging calls lose their connections.
    void reset();
    // Plays a scripted cashier in time once a display subscribes; throws BadRequest for a faulty
    // scenario.
    void playScenario(const Json& scenario);

    TaskStore& tasks() { return _tasks; }
    SimulatedPos& pos() { return _pos; }

private:
    // "close-connections" or "delete-queue" of every subscribed display.
    void breakDisplayLinks(const QString& action);

    SimSettings _settings;
    TokenStore _tokens;
    TaskStore _tasks;
    RequestLog _requests;
    FaultInjector _faults;
    AuthService _auth;
    PairingService _pairing;
    TerminalsService _terminals;
    SimulatedPos _pos;
    ConfigAppService _configApp;
    LokiService _loki;
    CrashService _crash;
    FigmaService _figma;
    ScenarioPlayer _scenario;
    PictureService _pictures;
    DishPictureService _dishPictures;
    AdminApi _adminApi;
    std::unique_ptr<BrokerSide> _brokerSide;
    Router _serviceRoutes;
    Router _adminRoutes;
    RequestDispatcher _dispatcher;
    std::unique_ptr<SimHttpServer> _http;
    std::unique_ptr<SimHttpServer> _https;
    quint16 _httpPort = 0;
    std::optional<quint16> _tlsPort;
};
