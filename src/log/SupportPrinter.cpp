#include "SupportPrinter.h"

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
    const auto wholeSeconds = duration_cast<seconds>(sinceEpoch);
    auto micros = duration_cast<microseconds>(sinceEpoch - wholeSeconds).count();
    time_t secondsT = static_cast<time_t>(wholeSeconds.count());
    if (micros < 0) { // times before the epoch: borrow one second
        micros += 1000000;
        --secondsT;
    }
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &secondsT);
#else
    localtime_r(&secondsT, &local);
#endif
    char head[32];
    std::strftime(head, sizeof head, "%Y-%m-%d %H:%M:%S", &local);
    // Sub-millisecond digits are only printed when there are any.
    const QString fraction = micros % 1000 == 0
        ? QString::number(micros / 1000).rightJustified(3, QLatin1Char('0'))
        : QString::number(micros).rightJustified(6, QLatin1Char('0'));
    return QString::fromLatin1(head) + QLatin1Char('.') + fraction;
}

QString SupportPrinter::formatLine(const LogEvent& event)
{
    QString line = formatTime(event.time) + QLatin1Char(' ') + logLevelLabel(event.level) + QLatin1Char(' ')
        + event.message;
    if (event.error)
        line += QStringLiteral("  ERROR: ") + *event.error;
    return line;
}
