#include "App.h"
#include "ApplicationRunner.h"
#include "GuardedApplication.h"
#include "ServiceRegistry.h"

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
    const std::optional<HomePreview::Options> homePreview = HomePreview::takeOptions(args);
    const std::optional<Gallery::Options> gallery = Gallery::takeOptions(args);
    const std::optional<GuestCardsGallery::Options> guestCards = GuestCardsGallery::takeOptions(args);

    const int code = runApplication(application, [args, gallery, guestCards, homePreview]() -> QCoro::Task<> {
        if (homePreview)
            return App::startHomePreview(std::make_shared<ConfigProduct>(), *homePreview);
        if (gallery)
            return App::startGallery(std::make_shared<ConfigProduct>(), *gallery);
        if (guestCards)
            return App::startGuestCards(std::make_shared<ConfigProduct>(), *guestCards);
        return App::start(std::make_shared<ConfigProduct>(), args);
    });
    // Views read services until they go: the engine first, then the services.
    delete App::engine();
    ServiceRegistry::instance().reset();
    return code;
}
