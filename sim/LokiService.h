#pragma once

#include "Router.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The Loki push endpoint of log shipping: basic auth, a tenant header, JSON push bodies whose values
// are in time order within each stream. With an oldest acceptable time set, entries before it are
// refused the way Loki refuses them ("entry too far behind"): the rest of the push is kept, the answer
// is 400 naming the oldest acceptable timestamp.
class LokiService {
public:
    LokiService(QString user, QString password);

    void registerRoutes(Router& router);
    // Admin: [{"tenant", "received_at", "streams"}], oldest first; only accepted entries.
    Json pushes() const;
    // Admin: none accepts entries of any age.
    void setOldestAcceptable(std::optional<QDateTime> time);
    void clear();

private:
    HttpReply push(const HttpRequest& request);
    bool isAuthorized(const HttpRequest& request) const;

    const QString _user;
    const QString _password;
    std::optional<QDateTime> _oldestAcceptable;
    QList<Json> _pushes;
};
