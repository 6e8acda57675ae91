#pragma once

#include "HttpMessage.h"
#include "PathPattern.h"

#include <QList>

#include <optional>

// What to do with one call instead of (or before) answering it normally.
struct Fault {
    enum class Mode { Fail, Hang, Delay };
    Mode mode = Mode::Fail;
    int status = 500;
    std::optional<Json> body; // a JSON string is sent as text
    int delayMs = 0;

    QString modeName() const;
    HttpReply failureReply() const;
};

// Rules that make the next N calls of a path fail, hang or answer late (set through the admin API).
class FaultInjector {
public:
    // Reads a rule (throws BadRequest or JsonParseError for a malformed one) and answers it with its id.
    Json add(const Json& rule);
    // The fault for this call, using up one count of the oldest matching rule.
    std::optional<Fault> take(const HttpRequest& request);
    Json list() const;
    void clear();

private:
    struct Rule {
        int id = 0;
        PathPattern path;
        QByteArray method;
        int remaining = 1;
        Fault fault;
    };
    static Json toJson(const Rule& rule);

    QList<Rule> _rules;
    int _nextId = 1;
};
