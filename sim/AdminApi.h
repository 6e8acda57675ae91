#pragma once

#include "Router.h"

#include <functional>

class ConfigAppService;
class CrashService;
class FaultInjector;
class LokiService;
class PairingService;
class RequestLog;
class ScenarioPlayer;
class SimulatedPos;
class TaskStore;
class TerminalsService;
class TokenStore;

// The parts of the simulator the admin API reaches.
struct SimState {
    RequestLog& requests;
    FaultInjector& faults;
    TokenStore& tokens;
    PairingService& pairing;
    TerminalsService& terminals;
    TaskStore& tasks;
    SimulatedPos& pos;
    ConfigAppService& configApp;
    LokiService& loki;
    CrashService& crash;
    ScenarioPlayer& scenario;
};

// The admin API under /admin/ for tests and demos: no authentication (loopback only), JSON in and out.
class AdminApi {
public:
    AdminApi(SimState state, std::function<void()> reset);

    void registerRoutes(Router& router);

private:
    SimState _state;
    std::function<void()> _reset;
};
