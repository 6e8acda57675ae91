#pragma once

#include "FileSource.h"
#include "LogOutput.h"

#include <memory>

// Appends every event to "app_logs.txt" in the application data directory and keeps the file short:
// past maxRows rows it is rewritten with the newest rows only. A trim that fails is tried again only
// after as many rows as a trim removes; should the file reach twice maxRows all the same, file output
// stops for the rest of the run, so the file stays bounded whatever the trim does. Writes happen in
// event order on the calling thread; an append is one buffered write plus a flush.
class LimitedFileOutput : public LogOutput {
public:
    static constexpr auto fileName = "app_logs.txt";

    // An empty directory means the application data directory.
    explicit LimitedFileOutput(
        QString directory = {}, int maxRows = 500, double trimFactor = 0.2, int maxEntryLength = 5000);

    void output(const OutputEvent& event) override;

    // Where the log file lives for the current application, whether or not file logging is on.
    static QString defaultPath();

protected:
    // The file behind the output (tests put one in whose rewrites fail).
    virtual std::unique_ptr<FileSource> openFile(const QString& path);

private:
    bool waitForFileIfNeed();
    void trimIfNeed();
    void stop(const char* reason);

    QString _directory;
    int _maxRows;
    int _keepAfterTrim;
    int _maxEntryLength;
    int _nextTrimAt; // rows after which the next trim is tried
    bool _openFailed = false;
    std::unique_ptr<FileSource> _file;
};
