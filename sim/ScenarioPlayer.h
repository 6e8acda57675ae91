#pragma once

#include "Json.h"

#include <QObject>
#include <QTimer>

#include <functional>

class SimulatedPos;

// Plays a scripted cashier on the simulated POS. A scenario is a JSON object
//   {"loop": bool, "steps": [{"say": "...", "wait_ms": N, <one change>}, ...]}
// where the change is one of
//   "context": a whole display context,
//   "patch":   a JSON Patch (RFC 6902) of the current context (e.g. add a line at "/order/orderItems/-"),
//   "merge":   a JSON Merge Patch (RFC 7386) of the current context,
//   "action":  "close-connections" or "delete-queue" (breaks the displays' broker link).
// A context change becomes the POS's context and is published to the subscribed displays. Every text
// "{sim}" in a step is replaced by the simulator's base address, so scenarios can name its images.
// Played either in time (each step `wait_ms` after the one before, starting with the first completed
// subscription) or one step per admin call.
class ScenarioPlayer : public QObject {
public:
    struct Links {
        std::function<void(const Json& context)> publishContext; // to every subscriber; no-op without broker
        std::function<void(const QString& action)> breakLink; // "close-connections" or "delete-queue"
    };

    ScenarioPlayer(SimulatedPos& pos, Links links, QObject* parent = nullptr);

    // Checks and takes a scenario; throws BadRequest naming the faulty step.
    void load(const Json& scenario);
    void setBaseUrl(const QString& baseUrl) { _baseUrl = baseUrl; }
    // Plays in time from the first step once a display has subscribed (at once when one already has).
    void playWhenSubscribed();
    // Applies the next step at once (timed play stops); {"index", "say"}, or {"index": null} at the end.
    Json next();
    // {"steps", "index" (of the next step), "playing"}.
    Json state() const;
    void reset();

private:
    void apply(const Json& step);
    void scheduleNext();
    Json withBaseUrl(const Json& value) const;

    SimulatedPos& _pos;
    Links _links;
    QString _baseUrl;
    Json _steps = Json::array();
    bool _loop = false;
    std::size_t _index = 0;
    bool _playing = false;
    bool _waitingForSubscriber = false;
    QTimer _timer;
};
