#pragma once

#include "LimitedConsoleOutput.h"
#include "LogOutput.h"

#include <QList>

#include <memory>

// One logger: every event passes the secret mask, is printed as one line and reaches each output in order.
class Logger {
public:
    explicit Logger(QList<std::shared_ptr<LogOutput>> outputs);

    void log(LogLevel level, const QString& message, const std::optional<QString>& error = std::nullopt);
    const QList<std::shared_ptr<LogOutput>>& outputs() const { return _outputs; }

private:
    QList<std::shared_ptr<LogOutput>> _outputs;
};

// The process-wide logger and its registration. The buffer and the optional file output are created
// here; further outputs (log shipping, standard error) are given at registration and stay attached
// when updateLogger switches the file output. Lines logged before the first registration are kept by a
// provisional logger (warnings and errors also go to standard error at once) and handed to the
// registered outputs.
class LoggerRegistry {
public:
    static void registerLogger(
        bool saveToFile, QList<std::shared_ptr<LogOutput>> additionalListLogOutput = {});
    // Re-creates the logger when the file output must be switched; the buffered history is replayed
    // into the new buffer (and file), one line every 10 ms.
    static void updateLogger(bool saveToFile);

    static Logger& logger();
    static std::shared_ptr<LimitedConsoleOutput> consoleOutput();
    static bool isFileOutputRegistered();
};
