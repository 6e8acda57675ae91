#include "App.h"
#include "ApplicationRunner.h"
#include "GuardedApplication.h"
#include "ServiceRegistry.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// Decoded pictures (8 MiB for a full-screen one) come and go with every turn of the carousels. glibc raises
// its threshold for mapping large blocks each time such a block is freed, so later pictures were carved from
// the heap, which keeps its highest mark: the display's memory stepped up for good after some minutes of
// turning. A fixed threshold keeps every large block in a mapping of its own, returned when it is freed.
void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed();
    GuardedApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("GuestScreen"));
    application.setApplicationName(QStringLiteral("guest-screen"));

    // Qt has taken its own options (-platform and the like); what remains is the pairing payload.
    QStringList args = application.arguments();
    args.removeFirst();
    const std::optional<HomePreview::Options> homePreview = HomePreview::takeOptions(args);
    const std::optional<Gallery::Options> gallery = Gallery::takeOptions(args);

    const int code = runApplication(application, [args, gallery, homePreview]() -> QCoro::Task<> {
        if (homePreview)
            return App::startHomePreview(std::make_shared<ConfigProduct>(), *homePreview);
        if (gallery)
            return App::startGallery(std::make_shared<ConfigProduct>(), *gallery);
        return App::start(std::make_shared<ConfigProduct>(), args);
    });
    // Views read services until they go: the engine first, then the services.
    delete App::engine();
    ServiceRegistry::instance().reset();
    return code;
}
