/*
 * Drives the control gallery: reads its command-line words, opens example dialogs and takes
 * pictures of the window. The screenshot run is a coroutine that switches the theme, opens one
 * example at a time and sleeps before each picture, so the event loop can finish fades and draw.
 * It works on the live design, navigator and progress services, and leaves the second theme
 * switched on when it completes.
 */
#include "Gallery.h"

#include "DesignSwitch.h"
#include "Log.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "WidgetAlert.h"

#include <QCoroTimer>
#include <QDir>
#include <QImage>
#include <QQuickWindow>

using namespace std::chrono_literals;

namespace {
// Long enough for the 200 ms dialog fade, the 500 ms progress fade and the first frame of the fonts.
constexpr auto settleTime = 900ms;

// The words match those takeOptions() accepts, so a file name carries the same preset name as the
// command line.
QString presetName()
{
    return configSwitch([](const DesignConfigBasic&) { return QStringLiteral("basic"); },
        [](const DesignConfigClassic&) { return QStringLiteral("classic"); },
        [](const DesignConfigModern&) { return QStringLiteral("modern"); });
}
} // namespace

std::optional<Gallery::Options> Gallery::takeOptions(QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--gallery"));
    if (at < 0)
        return std::nullopt;
    Options options;
    args.removeAt(at);
    // Removing an item moves the next one to the same index, so at does not advance. The first
    // unknown word ends the loop and stays in the list: "--gallery dark staff --x" leaves "--x".
    // Of two presets or two themes the later one wins.
    while (at < args.size()) {
        const QString word = args.at(at);
        if (word == u"basic" || word == u"classic" || word == u"modern")
            options.preset = word;
        else if (word == u"light" || word == u"dark")
            options.colorTheme = word;
        else if (word == u"staff")
            options.staffDialogs = true;
        else
            break;
        args.removeAt(at);
    }
    return options;
}

Gallery::Gallery(QObject* parent) : QObject(parent) { }

QVariantMap Gallery::pageProperties()
{
    // The map holds a plain pointer, so this object must outlive the page that uses it.
    return {{QStringLiteral("actions"), QVariant::fromValue<QObject*>(this)}};
}

WidgetAlert Gallery::exampleAlert()
{
    WidgetAlert retry = WidgetAlert::errorRetry(
        QStringLiteral("RequestException displayText[Сервер недоступен] key[terminal_unavailable]"), [] {});
    // The options are edited in a copy, so a new alert is built from them and the old title.
    WidgetAlertOptions options = retry.options();
    options.message = QStringLiteral("Не удалось подключиться к кассе. Проверьте сеть и повторите.");
    options.secondaryButtonText = QStringLiteral("Отмена");
    return WidgetAlert(retry.title(), options);
}

WidgetAlert Gallery::exampleConfirmation()
{
    return WidgetAlert(QStringLiteral("Отключить экран от кассы?"),
        {.message = QStringLiteral("Экран перестанет показывать заказы, пока его не подключат снова."),
            .buttonText = QStringLiteral("Отключить"),
            .onButtonTapResult = QStringLiteral("true"),
            .secondaryButtonText = QStringLiteral("Отмена")});
}

void Gallery::openAlert()
{
    auto shown = exampleAlert().show(false);
}

void Gallery::openConfirm()
{
    auto shown = exampleConfirmation().show(true);
}

QCoro::Task<> Gallery::saveScreenshots(QPointer<QQuickWindow> window, QString directory)
{
    QDir().mkpath(directory);
    auto& design = service<ServiceOrvaneDesign>();
    auto& navigator = service<ToolsNavigator>();
    auto& progress = service<ToolsProgressIndicator>();
    // Read before the loop changes the theme; the current one comes first and its files get no
    // suffix.
    const QString initialTheme = isDark() ? QStringLiteral("dark") : QStringLiteral("light");
    const QString otherTheme = isDark() ? QStringLiteral("light") : QStringLiteral("dark");

    for (const QString& theme : {initialTheme, otherTheme}) {
        design.setDesignConfigColor(theme);
        const QString suffix = theme == initialTheme ? QString() : QStringLiteral("-") + theme;
        co_await QCoro::sleepFor(settleTime);
        // A window that is gone or a first picture that cannot be written ends the whole run; a
        // later picture that cannot be written is only logged.
        if (!window || !save(window, directory, QStringLiteral("gallery") + suffix))
            co_return;

        openAlert();
        co_await QCoro::sleepFor(settleTime);
        save(window, directory, QStringLiteral("dialog-alert") + suffix);
        navigator.clearBackStack();

        openConfirm();
        co_await QCoro::sleepFor(settleTime);
        save(window, directory, QStringLiteral("dialog-confirm") + suffix);
        navigator.clearBackStack();

        const int key = progress.show(false);
        co_await QCoro::sleepFor(settleTime);
        save(window, directory, QStringLiteral("progress") + suffix);
        progress.hide(key);
        co_await QCoro::sleepFor(settleTime);
    }
}

bool Gallery::save(QQuickWindow* window, const QString& directory, const QString& what)
{
    // Grabbed first because its size goes into the name: "dialog-alert-dark" in the modern preset
    // at 1280 by 800 gives "dialog-alert-dark-modern-1280x800.png".
    const QImage image = window->grabWindow();
    const QString path = QDir(directory).filePath(
        QStringLiteral("%1-%2-%3x%4.png").arg(what, presetName()).arg(image.width()).arg(image.height()));
    if (image.isNull() || !image.save(path)) {
        logE(QStringLiteral("Screenshot could not be written path[%1]").arg(path));
        return false;
    }
    logI(QStringLiteral("Screenshot path[%1]").arg(path));
    return true;
}
