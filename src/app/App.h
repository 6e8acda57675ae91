#pragma once

#include "Config.h"
#include "PayloadRecords.h"
#include "QmlServices.h"
#include "StartSequence.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrl>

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
    // The steps of init after the configuration is registered, in their order.
    static QList<StartStep> initSteps();
    // Creates the root view; throws with the loader's reasons when it cannot be created (a QML module
    // missing on the machine is enough), leaving no engine behind.
    static void instanceApp(const QUrl& rootView = QUrl(QString::fromLatin1(rootViewUrl)));

    static QQmlApplicationEngine* engine();

    // The pairing payload given on the command line at start, if any (shown by the debug data view).
    static inline std::optional<PayloadData> startPayloadData;
};
