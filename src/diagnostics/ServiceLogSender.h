#pragma once

#include "Json.h"
#include "LogEvent.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// Where the log server takes pushes and how often the display sends.
struct LokiSettings {
    QString pushUrl;
    QString user;
    QString password; // a secret: only ever sent inside the Authorization header
    std::chrono::milliseconds interval = std::chrono::minutes(5);
};

// The identity of the display and the order on screen, attached to every batch as stream labels.
struct LogStreamLabels {
    QString guestId;
    QString terminalId;
    QString orderNum;
    QString orderId;
};

// Ships every log event of the running display to the log server in batches. Events stay in memory
// (at most 1001, the newest) until the server has accepted them; one push at a time, the next one
// a push interval after the previous ended. Events older than a day are dropped before each push, and
// a "too far behind" answer drops the events the server will never accept. A batch refused for good (a
// 4xx answer other than 408 and 429) is dropped with one log line, so it does not block the ones after it;
// lines are sent oldest first and each is cut to a length the server takes.
class ServiceLogSender {
public:
    static constexpr int maxBufferedEvents = 1000; // one more is appended after the trim
    static constexpr std::chrono::hours maxEventAge{24};
    static constexpr auto tenant = "guest-screen";
    // Longer lines are cut (with their length noted): the server refuses an entry that is too long.
    static constexpr qsizetype maxShippedLineChars = 16 * 1024;
    // The part of a refusal's answer that goes into the log line.
    static constexpr qint64 maxAnswerBytes = 1024;

    using LabelSource = std::function<LogStreamLabels()>;

    ServiceLogSender(LokiSettings settings, LabelSource labels);

    // Starts the send timer (the home screen does it once at its start).
    void init();
    void addLog(const LogEvent& event);
    // One push attempt; ends by restarting the timer. Never throws.
    QCoro::Task<> sendLogs();
    void updateTimer();

    Json getBody(const QList<LogEvent>& events) const;
    Json getStream(const QList<LogEvent>& events) const;
    Json getStreamLabels() const;
    static Json logsToJson(const QList<LogEvent>& events);
    static QString shippedLine(const QString& message);

    static std::optional<std::chrono::system_clock::time_point> _parseOldestAcceptableTimestamp(
        const QString& text);

    QList<LogEvent> bufferedEvents() const;
    bool isTimerActive() const { return _timer.isActive(); }
    bool isSending() const { return _sending; }

private:
    struct Buffered {
        quint64 id; // identifies the event object: two equal events are still two events
        LogEvent event;
    };

    void onSuccessLogSend(const QList<Buffered>& sent);
    void onRejectedLogSend(const QList<Buffered>& sent, const QString& error);
    void onErrorLogSend(const QString& error);
    static bool isFinalRejection(int status, const QString& failure);
    void _removeSent(const QList<Buffered>& sent);
    void _removeOldLogs();
    void _removeLogsOlderThanAcceptableTime(const QString& errorText);

    LokiSettings _settings;
    LabelSource _labels;
    QList<Buffered> _buffer;
    quint64 _nextId = 1;
    QTimer _timer;
    bool _sending = false;
    QNetworkAccessManager _network;
};

// The labels of the registered terminal session and display context (empty parts when absent).
LogStreamLabels currentLogStreamLabels();
