/*
 * Steps the guest views through a fixed table of states, each fed from a JSON example file. The
 * constructor shows the first state, and show() replaces the state and its context together before
 * one signal, so QML reads a matching pair. saveScreenshots() walks the same table through show()
 * and pauses after each state before saving the window.
 */
#include "GuestCardsGallery.h"

#include "AppContext.h"
#include "Gallery.h"
#include "Log.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQuickWindow>

using namespace std::chrono_literals;

namespace {
// Example contexts name the simulator's pictures as "{sim}/images/...".
const QString simPlaceholder = QStringLiteral("{sim}");
// Long enough for pictures from the simulator, the fonts and the first turn of the progress indicator.
constexpr auto settleTime = 3000ms;
} // namespace

const QList<QPair<QString, QString>>& GuestCardsGallery::states()
{
    static const QList<QPair<QString, QString>> all{
        {QStringLiteral("idle"), QStringLiteral("idle-carousel")},
        {QStringLiteral("anonymous"), QStringLiteral("guest-anonymous")},
        {QStringLiteral("known"), QStringLiteral("guest-known")},
        {QStringLiteral("payment"), QStringLiteral("payment")},
        {QStringLiteral("paid"), QStringLiteral("order-paid-points")},
    };
    return all;
}

std::optional<GuestCardsGallery::Options> GuestCardsGallery::takeOptions(QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--guest-cards"));
    if (at < 0)
        return std::nullopt;
    Options options;
    args.removeAt(at);
    // After a removal the next word moves to the same index, so `at` never advances. For
    // "--guest-cards modern --sim U x" the loop takes "modern", then "--sim" with U, and stops at
    // "x", which stays in the arguments.
    while (at < args.size()) {
        const QString word = args.at(at);
        if (word == u"basic" || word == u"classic" || word == u"modern") {
            options.preset = word;
        } else if ((word == u"--contexts" || word == u"--sim") && at + 1 < args.size()) {
            (word == u"--contexts" ? options.contextsDirectory : options.simUrl) = args.at(at + 1);
            // Drops the option word; its value moves to this index and goes with the removal at
            // the end of the loop.
            args.removeAt(at);
        } else {
            break;
        }
        args.removeAt(at);
    }
    return options;
}

GuestCardsGallery::GuestCardsGallery(Options options, QObject* parent)
    : QObject(parent), _options(std::move(options))
{
    show(states().first().first);
}

QVariantMap GuestCardsGallery::pageProperties()
{
    return {{QStringLiteral("gallery"), QVariant::fromValue<QObject*>(this)}};
}

void GuestCardsGallery::show(const QString& state)
{
    // A name that is not in the table leaves state and context as they were and sends no signal.
    for (const auto& [name, contextName] : states()) {
        if (name == state) {
            _state = state;
            _context = loadContext(contextName);
            emit stateChanged();
            return;
        }
    }
}

QVariant GuestCardsGallery::loadContext(const QString& name) const
{
    QFile file(QDir(_options.contextsDirectory).filePath(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) {
        logE(
            QStringLiteral("Example context not readable path[%1]").arg(file.fileName()), file.errorString());
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    if (!_options.simUrl.isEmpty())
        text.replace(simPlaceholder, _options.simUrl);
    try {
        const AppContext context = AppContext::fromJsonText(text.toUtf8());
        // Writing the parsed record out again gives QML the keys of toJson() rather than the raw
        // content of the file.
        return QJsonDocument::fromJson(QByteArray::fromStdString(context.toJson().dump())).toVariant();
    } catch (const JsonParseError& error) {
        logE(QStringLiteral("Example context not valid path[%1]").arg(file.fileName()),
            QString::fromUtf8(error.what()));
        return {};
    }
}

// The parameters are taken by value because the coroutine suspends: a reference to the caller's
// argument could dangle on resuming.
QCoro::Task<> GuestCardsGallery::saveScreenshots(QPointer<QQuickWindow> window, QString directory)
{
    QDir().mkpath(directory);
    for (const auto& [state, contextName] : states()) {
        show(state);
        co_await QCoro::sleepFor(settleTime);
        // The window may be destroyed during the wait, which clears the QPointer. That or a failed
        // save ends the run, with the later states unsaved.
        if (!window || !Gallery::save(window, directory, QStringLiteral("guest-") + state))
            co_return;
    }
}
