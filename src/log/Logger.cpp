#include "Logger.h"

#include "LimitedFileOutput.h"
#include "SecretMask.h"
#include "SupportPrinter.h"

#include <QTimer>

Logger::Logger(QList<std::shared_ptr<LogOutput>> outputs) : _outputs(std::move(outputs)) { }

void Logger::log(LogLevel level, const QString& message, const std::optional<QString>& error)
{
    LogEvent event{level, SecretMask::apply(message), std::nullopt, std::chrono::system_clock::now()};
    if (error)
        event.error = SecretMask::apply(*error);
    const OutputEvent out{QStringList{SupportPrinter::formatLine(event)}, std::move(event)};
    for (const auto& output : _outputs)
        output->output(out);
}

namespace {
struct Registration {
    std::shared_ptr<LimitedConsoleOutput> console;
    std::shared_ptr<LimitedFileOutput> file;
    QList<std::shared_ptr<LogOutput>> additional;
    std::unique_ptr<Logger> logger;
};

Registration& current()
{
    static Registration registration;
    return registration;
}

void build(Registration& r)
{
    QList<std::shared_ptr<LogOutput>> outputs{r.console};
    if (r.file)
        outputs.append(r.file);
    outputs.append(r.additional);
    r.logger = std::make_unique<Logger>(outputs);
}

void replay(QStringList texts)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto next = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, next, texts = std::move(texts)] {
        if (*next >= texts.size()) {
            timer->deleteLater();
            return;
        }
        // Replayed history goes to the buffer and file only: the shipping output has seen it already.
        Registration& r = current();
        QList<std::shared_ptr<LogOutput>> local{r.console};
        if (r.file)
            local.append(r.file);
        Logger(local).log(LogLevel::Info, texts.at((*next)++));
    });
    timer->start();
}
} // namespace

void LoggerRegistry::registerLogger(
    bool saveToFile, QList<std::shared_ptr<LogOutput>> additionalListLogOutput)
{
    Registration& r = current();
    r.console = std::make_shared<LimitedConsoleOutput>();
    r.file = saveToFile ? std::make_shared<LimitedFileOutput>() : nullptr;
    r.additional = std::move(additionalListLogOutput);
    build(r);
}

void LoggerRegistry::updateLogger(bool saveToFile)
{
    Registration& r = current();
    if (r.logger && (r.file != nullptr) == saveToFile)
        return;
    QStringList history;
    if (r.console) {
        for (const OutputEvent& event : r.console->getCash())
            history.append(event.text());
    }
    r.console = std::make_shared<LimitedConsoleOutput>();
    r.file = saveToFile ? std::make_shared<LimitedFileOutput>() : nullptr;
    build(r);
    if (!history.isEmpty())
        replay(std::move(history));
}

Logger& LoggerRegistry::logger()
{
    Registration& r = current();
    if (!r.logger)
        registerLogger(false);
    return *r.logger;
}

std::shared_ptr<LimitedConsoleOutput> LoggerRegistry::consoleOutput()
{
    logger();
    return current().console;
}

bool LoggerRegistry::isFileOutputRegistered()
{
    return current().file != nullptr;
}
