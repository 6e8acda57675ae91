#pragma once

#include "HttpMessage.h"

#include <QDateTime>
#include <QList>

#include <optional>

class PathPattern;

// Every service request the simulator received, for tests to check what the display sent.
class RequestLog {
public:
    // The oldest records go once this many are kept, so a long demo run stays bounded.
    static constexpr qsizetype capacity = 10000;

    int record(const HttpRequest& request);
    void setFault(int seq, const QString& mode);
    void setStatus(int seq, int status);

    // Oldest first; an empty method or pattern matches every record.
    Json list(const QByteArray& method, const PathPattern& path) const;
    void clear();

private:
    struct Entry {
        int seq = 0;
        QDateTime receivedAt;
        HttpRequest request;
        std::optional<QString> fault;
        std::optional<int> status;
    };
    Entry* find(int seq);
    static Json toJson(const Entry& entry);

    QList<Entry> _entries;
    int _nextSeq = 1;
};
