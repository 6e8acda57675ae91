/*
 * Steps through a checked scenario, changing the simulated POS's context and publishing each
 * result. Timed play is a chain: a timeout applies one step, advances the index and arms the timer
 * for the next. Stepping by hand uses the same index but breaks that chain. A scenario must be
 * loaded before timed play starts, since scheduling reads the wait from a step.
 */
#include "ScenarioPlayer.h"

#include "HttpMessage.h"
#include "SimulatedPos.h"

#include "Log.h"

namespace {
const char* const changes[] = {"context", "patch", "merge", "action"};

void checkStep(const Json& step, std::size_t index)
{
    // Throws, so the checks after a failed one do not run and may rely on it, for instance on the
    // step being an object.
    const auto fail = [index](const std::string& why) {
        throw BadRequest("scenario step " + std::to_string(index) + ": " + why);
    };
    if (!step.is_object())
        fail("must be an object");
    int found = 0;
    for (const char* change : changes)
        found += step.contains(change) ? 1 : 0;
    if (found != 1)
        fail("needs exactly one of context, patch, merge, action");
    // Rejects negative and fractional numbers, such as -1 or 1.5; the scheduler later reads the
    // value as unsigned.
    if (step.contains("wait_ms") && !step.at("wait_ms").is_number_unsigned())
        fail("wait_ms must be a whole number of milliseconds");
    if (step.contains("context") && !step.at("context").is_object())
        fail("context must be an object");
    if (step.contains("patch") && !step.at("patch").is_array())
        fail("patch must be a JSON Patch array");
    if (step.contains("merge") && !step.at("merge").is_object())
        fail("merge must be an object");
    if (step.contains("action")) {
        const Json& action = step.at("action");
        if (action != "close-connections" && action != "delete-queue")
            fail("action must be close-connections or delete-queue");
    }
}
} // namespace

ScenarioPlayer::ScenarioPlayer(SimulatedPos& pos, Links links, QObject* parent)
    : QObject(parent), _pos(pos), _links(std::move(links))
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // The end is noticed one timeout after the last step. With two steps waiting 500 and 2000
        // ms, the timer is armed for 500 ms after the second; when it fires, a looping scenario
        // applies the first step again and any other stops playing.
        if (_index >= _steps.size()) {
            if (!_loop) {
                _playing = false;
                return;
            }
            _index = 0;
        }
        apply(_steps.at(_index++));
        scheduleNext();
    });
    connect(&_pos, &SimulatedPos::subscriptionCompleted, this, [this] {
        // Later subscriptions must not restart the timer, which would postpone the step already
        // scheduled.
        if (!_waitingForSubscriber)
            return;
        _waitingForSubscriber = false;
        scheduleNext();
    });
}

void ScenarioPlayer::load(const Json& scenario)
{
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario.at("steps").is_array()
        || scenario.at("steps").empty())
        throw BadRequest("a scenario is an object with a non-empty \"steps\" array");
    // Every step is checked before anything is replaced, so a faulty step leaves the loaded
    // scenario and its progress untouched.
    const Json& steps = scenario.at("steps");
    for (std::size_t i = 0; i < steps.size(); ++i)
        checkStep(steps.at(i), i);
    reset();
    _steps = steps;
    _loop = scenario.value("loop", false);
}

void ScenarioPlayer::playWhenSubscribed()
{
    _playing = true;
    _waitingForSubscriber = _pos.subscribers().isEmpty();
    if (!_waitingForSubscriber)
        scheduleNext();
}

Json ScenarioPlayer::next()
{
    // Without stopping the timer, a timed step could still fire between two manual ones.
    _timer.stop();
    _playing = false;
    _waitingForSubscriber = false;
    if (_index >= _steps.size())
        return Json{{"index", nullptr}};
    const Json& step = _steps.at(_index);
    apply(step);
    // Reports the index of the step just applied, then advances. A step that could not be applied
    // to the context is passed over in the same way.
    return Json{{"index", _index++}, {"say", step.value("say", "")}};
}

Json ScenarioPlayer::state() const
{
    return Json{{"steps", _steps.size()}, {"index", _index}, {"playing", _playing}};
}

void ScenarioPlayer::reset()
{
    _timer.stop();
    _steps = Json::array();
    _index = 0;
    _loop = false;
    _playing = false;
    _waitingForSubscriber = false;
}

void ScenarioPlayer::scheduleNext()
{
    // Past the last step, the wait of the first is used, so a loop keeps that pause before it
    // starts over.
    const std::size_t index = _index < _steps.size() ? _index : 0;
    _timer.start(static_cast<int>(_steps.at(index).value("wait_ms", 0u)));
}

void ScenarioPlayer::apply(const Json& rawStep)
{
    // The placeholder is filled in when the step is applied, not when it is loaded, so the base
    // address may be set after loading.
    const Json step = withBaseUrl(rawStep);
    logI(QStringLiteral("scenario: ") + QString::fromStdString(step.value("say", "")));
    if (step.contains("action")) {
        _links.breakLink(QString::fromStdString(step.at("action").get<std::string>()));
        return;
    }
    Json context;
    // Both kinds of patch work on a copy, so a step that fails halfway leaves the POS's context as
    // it was.
    try {
        if (step.contains("context"))
            context = step.at("context");
        else if (step.contains("patch"))
            context = _pos.context().patch(step.at("patch"));
        else {
            context = _pos.context();
            // A null in a merge patch removes the key: {"order": null} deletes the order.
            context.merge_patch(step.at("merge"));
        }
    } catch (const Json::exception& error) {
        logW(QStringLiteral("scenario: the step does not apply to the current context: ")
            + QString::fromUtf8(error.what()));
        return;
    }
    _pos.setContext(context);
    // As the POS sends it: a display drops a context that does not name its paired terminal.
    _links.publishContext(_pos.sentContext());
}

Json ScenarioPlayer::withBaseUrl(const Json& value) const
{
    if (value.is_string()) {
        QString text = QString::fromStdString(value.get<std::string>());
        return text.replace(QLatin1String("{sim}"), _baseUrl).toStdString();
    }
    // Numbers, booleans and null hold no text. Objects and arrays are walked recursively; only
    // their values are replaced, not their keys.
    if (!value.is_structured())
        return value;
    Json copy = value;
    for (auto& item : copy.items())
        item.value() = withBaseUrl(item.value());
    return copy;
}
