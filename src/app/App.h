#pragma once

#include "Config.h"
#include "Gallery.h"
#include "GuestCardsGallery.h"
#include "HomePreview.h"
#include "PayloadRecords.h"
#include "QmlServices.h"
#include "StartSequence.h"
#include "ToolsNavigator.h"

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
    // The review mode of the control kit: the start sequence, then the gallery instead of the home
    // screen; with GUEST_SCREEN_SNAPSHOT_DIR it saves the screenshots and quits.
    static QCoro::Task<> startGallery(std::shared_ptr<Config> config, Gallery::Options options);
    // The review mode of the guest cards: the start sequence, then the cards' page instead of the home
    // screen; with GUEST_SCREEN_SNAPSHOT_DIR it saves the screenshots and quits.
    static QCoro::Task<> startGuestCards(std::shared_ptr<Config> config, GuestCardsGallery::Options options);
    // The review mode of the home screen: the start sequence, then the home screen without the terminal
    // link, showing the contexts of a folder; with GUEST_SCREEN_SNAPSHOT_DIR it saves them and quits.
    static QCoro::Task<> startHomePreview(std::shared_ptr<Config> config, HomePreview::Options options);
    // Everything up to and including the services' init steps, without the view.
    static QCoro::Task<> init(std::shared_ptr<Config> config);
    // The steps of init after the configuration is registered, in their order.
    static QList<StartStep> initSteps();
    // Creates the root view with the given first route; throws with the loader's reasons when it cannot
    // be created (a QML module missing on the machine is enough), leaving no engine behind.
    static void instanceApp(NavigatorRoute home = NavigatorRoute(QStringLiteral("ScreenHome")),
        const QUrl& rootView = QUrl(QString::fromLatin1(rootViewUrl)));
    // The progress view the shared progress indicator shows (a QML component of the root view).
    static QString buildProgressDialog() { return QStringLiteral("ProgressDialog"); }

    static QQmlApplicationEngine* engine();

    // The pairing payload given on the command line at start, if any (shown by the debug data view).
    static inline std::optional<PayloadData> startPayloadData;
};
