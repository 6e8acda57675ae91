/*
 * Turns log events into text lines with a local-time stamp, a level label and the message, plus
 * the error when the event holds one. The line is built on the time formatter, which keeps its
 * date part in a per-thread cache, so threads share no state here and need no lock.
 */
#include "SupportPrinter.h"

#include <QStringBuilder>

#include <algorithm>
#include <ctime>

QString logLevelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace:
        return QStringLiteral("[T]");
    case LogLevel::Debug:
        return QStringLiteral("[D]");
    case LogLevel::Info:
        return QStringLiteral("[I]");
    case LogLevel::Warning:
        return QStringLiteral("[W]");
    case LogLevel::Error:
        return QStringLiteral("[E]");
    case LogLevel::Fatal:
        return QStringLiteral("[FATAL]");
    }
    return {};
}

QString SupportPrinter::formatTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    // The cast cuts toward zero, so -0.25 s gives 0 whole seconds and -250000 µs, which the borrow
    // below turns into second -1 and 750000 µs.
    const auto wholeSeconds = duration_cast<seconds>(sinceEpoch);
    auto micros = duration_cast<microseconds>(sinceEpoch - wholeSeconds).count();
    time_t secondsT = static_cast<time_t>(wholeSeconds.count());
    if (micros < 0) { // times before the epoch: borrow one second
        micros += 1000000;
        --secondsT;
    }
    // Lines come many to a second: the date and time of day are worked out once per second and thread.
    thread_local time_t headSecond = 0;
    thread_local QString head;
    // Second 0 is a real time, so the empty check is what tells an unfilled cache.
    if (head.isEmpty() || headSecond != secondsT) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &secondsT);
#else
        localtime_r(&secondsT, &local);
#endif
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        head = QString::fromLatin1(text);
        headSecond = secondsT;
    }
    // Sub-millisecond digits are only printed when there are any.
    const bool wholeMillis = micros % 1000 == 0;
    int digits = wholeMillis ? 3 : 6;
    int fraction = static_cast<int>(wholeMillis ? micros / 1000 : micros);
    QString result(head.size() + 1 + digits, Qt::Uninitialized);
    QChar* at = result.data();
    std::copy(head.cbegin(), head.cend(), at);
    at += head.size();
    *at = QLatin1Char('.');
    // Fills from the last digit back; at stands on the point, so 5000 µs (three digits, fraction
    // 5) gives ".005".
    for (; digits > 0; --digits, fraction /= 10)
        at[digits] = QLatin1Char(char('0' + fraction % 10));
    return result;
}

QString SupportPrinter::formatLine(const LogEvent& event)
{
    QString line = formatTime(event.time) % QLatin1Char(' ') % logLevelLabel(event.level) % QLatin1Char(' ')
        % event.message;
    if (event.error)
        line += QStringLiteral("  ERROR: ") + *event.error;
    return line;
}
