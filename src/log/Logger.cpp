#include "Logger.h"

#include "LimitedFileOutput.h"
#include "SecretMask.h"
#include "StderrOutput.h"
#include "SupportPrinter.h"

#include <QCoreApplication>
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
    // Lines logged before registration (the deployment file is read first) are held by a provisional
    // logger until the registered outputs can take them.
    bool provisional = false;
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
    // Owned by the application, so that a replay still running when it quits ends with it.
    auto* timer = new QTimer(QCoreApplication::instance());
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
    const QList<OutputEvent> early = r.provisional && r.console ? r.console->getCash() : QList<OutputEvent>{};
    r.provisional = false;
    r.console = std::make_shared<LimitedConsoleOutput>();
    r.file = saveToFile ? std::make_shared<LimitedFileOutput>() : nullptr;
    r.additional = std::move(additionalListLogOutput);
    build(r);
    // Early lines reach every registered output with their own time; those already echoed to standard
    // error are not printed there twice.
    for (const OutputEvent& event : early) {
        for (const auto& output : r.logger->outputs()) {
            if (!(dynamic_cast<StderrOutput*>(output.get()) && StderrOutput::echoesEarly(event.origin.level)))
                output->output(event);
        }
    }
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
    if (!r.logger) {
        // Nothing is configured yet: keep every line, and show warnings and errors on standard error
        // at once, since they may explain why the configuration is missing.
        r.provisional = true;
        r.console = std::make_shared<LimitedConsoleOutput>();
        r.file = nullptr;
        r.additional = {std::make_shared<StderrOutput>(StderrOutput::earlyMinimumLevel)};
        build(r);
    }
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
