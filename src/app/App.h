#pragma once

#include "Config.h"
#include "PayloadRecords.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

class QQmlApplicationEngine;

// The application root: the start sequence and the root view.
class App {
public:
    // Runs the whole start sequence and shows the root view. A step that fails ends the sequence
    // before the view is shown; the failure reaches the caller.
    static QCoro::Task<> start(std::shared_ptr<Config> config, QStringList args);
    // Everything up to and including the services' init steps, without the view.
    static QCoro::Task<> init(std::shared_ptr<Config> config);
    // Creates the root view.
    static void instanceApp();

    static QQmlApplicationEngine* engine();

    // The pairing payload given on the command line at start, if any (shown by the debug data view).
    static inline std::optional<PayloadData> startPayloadData;
};
