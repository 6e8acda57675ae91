/*
 * Puts the simulator's inner state within reach of tests over HTTP: each route reads or changes
 * one of the services held in the shared state and answers with JSON. A call that carries data
 * first passes through the body helper, which parses it or throws BadRequest, then goes to the
 * service, and the result is wrapped in a 200 answer. The routes keep no state of their own, so a
 * change made here is at once what the rest of the simulator sees in the same service objects.
 */
#include "AdminApi.h"

#include "ConfigAppService.h"
#include "CrashService.h"
#include "FaultInjector.h"
#include "LokiService.h"
#include "PairingService.h"
#include "PathPattern.h"
#include "RequestLog.h"
#include "ScenarioPlayer.h"
#include "SimulatedPos.h"
#include "TaskStore.h"
#include "TerminalsService.h"
#include "TokenStore.h"

namespace {
// The JSON body of an admin call; an empty body counts as {} where the body is optional.
Json body(const HttpRequest& request, bool optional = false)
{
    // A body of white space alone counts as empty too, because it is trimmed before the check.
    if (request.body.trimmed().isEmpty()) {
        if (optional)
            return Json::object();
        throw BadRequest("a JSON body is required");
    }
    // The last argument turns the parser's exceptions off, so malformed text comes back as a
    // discarded value and is reported as BadRequest like the other input errors.
    Json value = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (value.is_discarded())
        throw BadRequest("the body is not JSON");
    return value;
}

// Without an argument the answer is {"ok": true}, for calls that have nothing to return.
HttpReply ok(const Json& value = Json{{"ok", true}})
{
    return HttpReply::json(200, value);
}

// Starts from an explicit array so that no tasks give [] and not null.
Json tasksJson(const QList<Task>& tasks)
{
    Json list = Json::array();
    for (const Task& task : tasks)
        list.push_back(task.toJson());
    return list;
}
} // namespace

// The state is a set of references, so copying it copies no service; the services must outlive
// this object.
AdminApi::AdminApi(SimState state, std::function<void()> reset) : _state(state), _reset(std::move(reset)) { }

void AdminApi::registerRoutes(Router& router)
{
    // The handlers capture this reference and run long after the method has returned. That works
    // because it refers to the member and not to a local, but it means that this object must stay
    // alive, and in place, as long as the router can call them.
    SimState& s = _state;
    using P = Router::Params;
    const auto path = [](const char* text) { return QString::fromLatin1(text); };

    // The reset runs to its end before the answer is built, so a test that has received the answer
    // can go on with its next step.
    router.add("POST", path("/admin/reset"), [this](const HttpRequest&, const P&) {
        _reset();
        return ok();
    });

    // The method filter is upper-cased first, so "post" and "POST" select the same requests; the
    // path filter is handed over as a pattern, not as plain text.
    router.add("GET", path("/admin/requests"), [&s](const HttpRequest& r, const P&) {
        return ok(s.requests.list(r.queryValue(QStringLiteral("method")).toUpper().toUtf8(),
            PathPattern(r.queryValue(QStringLiteral("path")))));
    });
    router.add("DELETE", path("/admin/requests"), [&s](const HttpRequest&, const P&) {
        s.requests.clear();
        return ok();
    });

    // The body is parsed before the service is called, so text that is not JSON throws and adds no
    // fault.
    router.add("POST", path("/admin/faults"),
        [&s](const HttpRequest& r, const P&) { return ok(s.faults.add(body(r))); });
    router.add(
        "GET", path("/admin/faults"), [&s](const HttpRequest&, const P&) { return ok(s.faults.list()); });
    router.add("DELETE", path("/admin/faults"), [&s](const HttpRequest&, const P&) {
        s.faults.clear();
        return ok();
    });

    router.add("POST", path("/admin/tokens/expire"), [&s](const HttpRequest&, const P&) {
        s.tokens.expireAll();
        return ok();
    });

    // The one call here whose body may be left out: an empty one reaches the service as {}.
    router.add("POST", path("/admin/pairing-codes"),
        [&s](const HttpRequest& r, const P&) { return ok(s.pairing.issueCode(body(r, true))); });

    router.add("PUT", path("/admin/terminal-config"), [&s](const HttpRequest& r, const P&) {
        s.terminals.setTerminalConfig(body(r));
        return ok();
    });
    router.add("PUT", path("/admin/broker"), [&s](const HttpRequest& r, const P&) {
        s.terminals.overrideBroker(body(r));
        return ok();
    });

    router.add("GET", path("/admin/tasks"), [&s](const HttpRequest& r, const P&) {
        return ok(tasksJson(s.tasks.list(
            r.queryValue(QStringLiteral("method")), r.queryValue(QStringLiteral("terminal_id")))));
    });

    router.add("GET", path("/admin/pos"), [&s](const HttpRequest&, const P&) { return ok(s.pos.state()); });
    // Answers with the "subscribe" part of the state read after the change, so the caller sees the
    // settings now in force.
    router.add("PUT", path("/admin/pos/subscribe"), [&s](const HttpRequest& r, const P&) {
        s.pos.configureSubscribe(body(r));
        return ok(s.pos.state().at("subscribe"));
    });
    router.add("GET", path("/admin/pos/context"),
        [&s](const HttpRequest&, const P&) { return ok(s.pos.context()); });
    router.add("PUT", path("/admin/pos/context"), [&s](const HttpRequest& r, const P&) {
        s.pos.setContext(body(r));
        return ok();
    });

    router.add("GET", path("/admin/scenario"),
        [&s](const HttpRequest&, const P&) { return ok(s.scenario.state()); });
    // Loading comes first, so the state in the answer is that of the new scenario; if loading
    // throws, no state is sent.
    router.add("PUT", path("/admin/scenario"), [&s](const HttpRequest& r, const P&) {
        s.scenario.load(body(r));
        return ok(s.scenario.state());
    });
    router.add("POST", path("/admin/scenario/next"),
        [&s](const HttpRequest&, const P&) { return ok(s.scenario.next()); });
    router.add("POST", path("/admin/scenario/play"), [&s](const HttpRequest&, const P&) {
        s.scenario.playWhenSubscribed();
        return ok(s.scenario.state());
    });

    router.add("PUT", path("/admin/config-app"), [&s](const HttpRequest& r, const P&) {
        s.configApp.setDefaultDocument(body(r));
        return ok();
    });
    // Sets the document of the one application named in the path, while the route without an id
    // sets the default document.
    router.add("PUT", path("/admin/config-app/{app_id}"), [&s](const HttpRequest& r, const P& p) {
        s.configApp.setDocument(p.value(QStringLiteral("app_id")), body(r));
        return ok();
    });
    router.add("DELETE", path("/admin/config-app/{app_id}"), [&s](const HttpRequest&, const P& p) {
        s.configApp.removeDocument(p.value(QStringLiteral("app_id")));
        return ok();
    });

    router.add("GET", path("/admin/loki/pushes"),
        [&s](const HttpRequest&, const P&) { return ok(s.loki.pushes()); });
    // Sets or lifts the limit on the age of accepted log entries. A body without "timestamp", such
    // as {}, lifts it; a value that cannot be read as a time is refused before the service is
    // touched, so the earlier limit stays.
    router.add("PUT", path("/admin/loki/oldest-acceptable"), [&s](const HttpRequest& r, const P&) {
        const Json value = body(r);
        const Json* timestamp = json::find(value, "timestamp");
        if (!timestamp) {
            s.loki.setOldestAcceptable(std::nullopt);
            return ok();
        }
        // A value of another type, say the number 5, becomes an invalid time here, so it ends in
        // the same BadRequest as unreadable text and get is never called on a non-string.
        const QDateTime time = timestamp->is_string()
            ? QDateTime::fromString(QString::fromStdString(timestamp->get<std::string>()), Qt::ISODate)
            : QDateTime();
        if (!time.isValid())
            throw BadRequest("`timestamp` must be an ISO 8601 date and time, or null");
        s.loki.setOldestAcceptable(time);
        return ok();
    });
    router.add("GET", path("/admin/crash/envelopes"),
        [&s](const HttpRequest&, const P&) { return ok(s.crash.envelopes()); });
}
