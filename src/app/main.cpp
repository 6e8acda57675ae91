#include "App.h"
#include "GuardedApplication.h"
#include "ServiceRegistry.h"
#include "UnhandledErrors.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("GuestScreen"));
    application.setApplicationName(QStringLiteral("guest-screen"));

    // Qt has taken its own options (-platform and the like); what remains is the pairing payload.
    QStringList args = application.arguments();
    args.removeFirst();
    const std::optional<Gallery::Options> gallery = Gallery::takeOptions(args);

    bool started = false;
    auto startTask = [&]() -> QCoro::Task<> {
        try {
            if (gallery)
                co_await App::startGallery(std::make_shared<ConfigProduct>(), *gallery);
            else
                co_await App::start(std::make_shared<ConfigProduct>(), args);
            started = true;
        } catch (...) {
            reportUnhandledException(std::current_exception());
            QCoreApplication::exit(1);
        }
    };
    runDetached(startTask());

    const int code = application.exec();
    // Views read services until they go: the engine first, then the services.
    delete App::engine();
    ServiceRegistry::instance().reset();
    return started ? code : 1;
}
