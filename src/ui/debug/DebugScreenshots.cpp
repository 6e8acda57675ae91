/*
 * Drives the running application through its debug views and saves a picture of each: the menu,
 * the log viewer and the data view. Example log lines are written first, so the viewer has entries
 * to show. Each step opens a view, waits for it to settle, saves it and clears the back stack
 * before the next one opens. The window may go away during a wait, so it is checked again before
 * each use.
 */
#include "DebugScreenshots.h"

#include "DebugTools.h"
#include "Gallery.h"
#include "Log.h"
#include "ScreenDebug.h"
#include "ScreenLogsState.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

#include <QCoroTimer>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

using namespace std::chrono_literals;

namespace {
constexpr auto settleTime = 900ms;

// Lines as the display writes them in a working session: requests, storage, a warning, an error.
void logExampleSession()
{
    // The tag "Request" is also the name of the chip that saveDebugScreenshots waits for, so the
    // two have to stay the same.
    TaggedLogger::info(QStringLiteral("Request"),
        QStringLiteral(
            "=> [PUT "
            "https://terminals.example/api/v1/terminals/5f0c6a57/components/guest-screen-app/connect] "
            "headers[{Authorization: Bearer ********, Content-Type: application/json}] "
            "data[{\"attributes\":[{\"key\":\"Device.os\",\"value\":\"windows\"}]}]"));
    TaggedLogger::info(QStringLiteral("Request"),
        QStringLiteral(
            "<= [PUT "
            "https://terminals.example/api/v1/terminals/5f0c6a57/components/guest-screen-app/connect] "
            "code[200] headers[content-type: application/json] data[{\"id\":\"c1\",\"number\":1,"
            "\"config\":{\"data\":{\"session_timeout_minutes\":240,\"settings_pin\":\"********\"}}}]"));
    TaggedLogger::info(QStringLiteral("ToolsStorage"),
        QStringLiteral("getString[ServiceTerminals.keyTerminalId][5f0c6a57]"));
    logI(QStringLiteral("Подписка обновлена terminalId[5f0c6a57-3d4e-4b7a-9a51-2f3c1d0e9b11]"));
    logW(QStringLiteral("Ответ пинга задержан taskId[7d1e] ms[2150]"));
    logE(QStringLiteral(
        "Ошибка при отправке логов в loki [Ошибка отправки логов код(503) [Service Unavailable]]"));
    TaggedLogger::info(QStringLiteral("Request"),
        QStringLiteral("<= [GET https://terminals.example/api/v1/tasks/7d1e] code[200] "
                       "headers[content-type: application/json] data[{\"id\":\"7d1e\",\"status\":1}]"));
}

DebugPayload examplePayload()
{
    DebugPayload payload = DebugTools::homeScreenPayload();
    payload.put(
        QStringLiteral("config"), Json{{"session_timeout_minutes", 240}, {"settings_pin", "********"}});
    payload.put(QStringLiteral("context"),
        Json{{"terminalId", "pos-terminal-1"}, {"orderOpened", true}, {"roundingRule", "down"},
            {"order",
                {{"id", "ord-42"}, {"number", "42"},
                    {"orderItems",
                        Json::array({Json{{"product", {{"name", "Капучино"}, {"cost", "220.00"}}},
                                         {"amount", 2}},
                            Json{{"product", {{"name", "Круассан"}, {"cost", "180.00"}}}, {"amount", 1}}})},
                    {"client", {{"name", "Марина"}, {"points", 1250}}}}}});
    return payload;
}

// The newest item of that name below the root. A route's items are children in the item tree, not object
// children of the window's content item, so they are looked for item by item.
QQuickItem* newestNamed(QQuickItem* root, const QString& name)
{
    // The last match in the walk wins: of two routes with the same name the later child is
    // returned, and a match inside a child replaces the child itself. The root is not tested, and
    // null means no match.
    QQuickItem* found = nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found = child;
        if (QQuickItem* below = newestNamed(child, name))
            found = below;
    }
    return found;
}
} // namespace

QCoro::Task<> saveDebugScreenshots(QPointer<QQuickWindow> window, QString directory)
{
    auto& navigator = service<ToolsNavigator>();
    logExampleSession();

    ScreenDebug::open();
    co_await QCoro::sleepFor(settleTime);
    if (!window || !Gallery::save(window, directory, QStringLiteral("debug-menu")))
        co_return;
    navigator.clearBackStack();

    ScreenDebug::openLogs();
    // The viewer reads the log file after its first frame and then turns the "Request" chip on; a
    // busy machine may take longer than one settle time for that.
    ScreenLogsState* logs = nullptr;
    // At most 50 turns of 100 ms, about 5 s; after that the picture is taken with whatever the
    // viewer shows. The route is looked up afresh in each turn, since it may not exist yet and
    // nothing keeps a pointer valid across the wait.
    for (int turn = 0; turn < 50; ++turn) {
        co_await QCoro::sleepFor(100ms);
        if (!window)
            co_return;
        QQuickItem* route = newestNamed(window->contentItem(), QStringLiteral("route_ScreenLogs"));
        logs = route ? route->findChild<ScreenLogsState*>() : nullptr;
        if (logs && logs->chipState(QStringLiteral("Request")) == QLatin1String("enabled"))
            break;
    }
    // No wait lies between the last lookup and this block, so the plain pointer still holds.
    // Without a viewer the row is skipped and the window is saved as it is.
    if (logs) {
        for (int row = 0; row < logs->rowCount(); ++row) {
            if (logs->data(logs->index(row), ScreenLogsState::KindRole).toString()
                == QLatin1String("request")) {
                logs->toggleExpanded(row);
                // One entry is enough: the loop ends at the first request row, before the toggled
                // model is read any further.
                break;
            }
        }
    }
    // Gives the toggled row time to be drawn before the window is grabbed.
    co_await QCoro::sleepFor(settleTime);
    if (!window || !Gallery::save(window, directory, QStringLiteral("debug-logs")))
        co_return;
    navigator.clearBackStack();

    DebugTools::openPayload(QVariant::fromValue(examplePayload()));
    co_await QCoro::sleepFor(settleTime);
    if (!window)
        co_return;
    // The ids are fixed text, not derived from the payload, so a change to the keys in
    // examplePayload or their order can leave them pointing at other rows. The property is set by
    // name: renaming it in the view would not fail to compile, the rows would just stay as they
    // were. Without the item the view is saved unexpanded.
    if (QQuickItem* data = newestNamed(window->contentItem(), QStringLiteral("debugData")))
        data->setProperty("expandedIds",
            QStringList{QStringLiteral("2/3"), QStringLiteral("2/3/2"), QStringLiteral("2/3/3")});
    co_await QCoro::sleepFor(settleTime);
    // Unlike the two saves before, this one does not decide what follows: the back stack is
    // cleared whether or not it worked.
    if (window)
        Gallery::save(window, directory, QStringLiteral("debug-data"));
    navigator.clearBackStack();
    // The task finishes only after the screen below has had time to come back, so a caller that
    // awaits it can go on from there.
    co_await QCoro::sleepFor(settleTime);
}
