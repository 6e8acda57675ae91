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
// Example contexts name the simulator's pictures as "{sim}/images/...".
const QString simPlaceholder = QStringLiteral("{sim}");

AppContext readContext(const QString& path, const QString& simUrl)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw JsonParseError(file.errorString());
    QString text = QString::fromUtf8(file.readAll());
    if (!simUrl.isEmpty())
        text.replace(simPlaceholder, simUrl);
    return AppContext::fromJsonText(text.toUtf8());
}
} // namespace

std::optional<HomePreview::Options> HomePreview::takeOptions(QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--home-preview"));
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    args.removeAt(at);
    Options options{args.takeAt(at), {}, {}};
    const qsizetype sim = args.indexOf(QStringLiteral("--sim"));
    if (sim >= 0 && sim + 1 < args.size()) {
        options.simUrl = args.at(sim + 1);
        args.remove(sim, 2);
    }
    // The design words read as the gallery's.
    args.insert(at, QStringLiteral("--gallery"));
    options.design = *Gallery::takeOptions(args);
    return options;
}

QCoro::Task<> HomePreview::showContexts(
    QPointer<QQuickWindow> window, Options options, QString snapshotDirectory)
{
    const bool save = !snapshotDirectory.isEmpty();
    if (save) {
        QDir().mkpath(snapshotDirectory);
        co_await QCoro::sleepFor(settleTime);
        if (!window || !Gallery::save(window, snapshotDirectory, QStringLiteral("home-no-context")))
            co_return;
    }
    const QFileInfoList files
        = QDir(options.contextsDirectory).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        try {
            service<ServiceAppContext>().setContext(readContext(file.filePath(), options.simUrl));
        } catch (const std::exception& error) {
            logE(QStringLiteral("Context not shown path[%1]").arg(file.filePath()),
                QString::fromUtf8(error.what()));
            continue;
        }
        co_await QCoro::sleepFor(settleTime);
        if (save
            && (!window
                || !Gallery::save(window, snapshotDirectory, QStringLiteral("home-") + file.baseName())))
            co_return;
    }
}
