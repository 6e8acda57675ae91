/*
 * Plays the context files of a folder on the home screen by setting each in ServiceAppContext in
 * name order, with a pause after each. A file that cannot be read or parsed is logged and skipped,
 * while a closed window or failed save ends a saving run.
 */
#include "HomePreview.h"

#include "AppContext.h"
#include "Log.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>

using namespace std::chrono_literals;

namespace {
// Long enough for the counters of the order panel to reach their values.
constexpr auto settleTime = 2500ms;
} // namespace

std::optional<HomePreview::Options> HomePreview::takeOptions(QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--home-preview"));
    // A flag with no directory after it counts as no preview and stays in the arguments.
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    args.removeAt(at);
    // The directory has moved to the flag's index. "--home-preview DIR modern" becomes "--gallery
    // modern" after the insertion below, which hands the design words to the gallery's parser.
    Options options{args.takeAt(at), {}};
    // The design words read as the gallery's.
    args.insert(at, QStringLiteral("--gallery"));
    options.design = *Gallery::takeOptions(args);
    return options;
}

QCoro::Task<> HomePreview::showContexts(
    QPointer<QQuickWindow> window, QString contextsDirectory, QString snapshotDirectory)
{
    const bool save = !snapshotDirectory.isEmpty();
    if (save) {
        QDir().mkpath(snapshotDirectory);
        // The screen without a context is saved first, before the loop sets one.
        co_await QCoro::sleepFor(settleTime);
        if (!window || !Gallery::save(window, snapshotDirectory, QStringLiteral("home-no-context")))
            co_return;
    }
    const QFileInfoList files
        = QDir(contextsDirectory).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        QFile text(file.filePath());
        try {
            // Thrown into the catch below, so an unreadable file is logged and skipped like an
            // invalid one.
            if (!text.open(QIODevice::ReadOnly))
                throw JsonParseError(text.errorString());
            service<ServiceAppContext>().setContext(AppContext::fromJsonText(text.readAll()));
        } catch (const std::exception& error) {
            logE(QStringLiteral("Context not shown path[%1]").arg(file.filePath()),
                QString::fromUtf8(error.what()));
            continue;
        }
        // The wait applies without saving too, where it sets the pace at which the contexts follow
        // each other.
        co_await QCoro::sleepFor(settleTime);
        if (save
            && (!window
                || !Gallery::save(window, snapshotDirectory, QStringLiteral("home-") + file.baseName())))
            co_return;
    }
}
