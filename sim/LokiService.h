#pragma once

#include "Router.h"

#include <QList>

// The Loki push endpoint of log shipping: basic auth, a tenant header, JSON push bodies.
class LokiService {
public:
    LokiService(QString user, QString password);

    void registerRoutes(Router& router);
    // Admin: [{"tenant", "received_at", "streams"}], oldest first.
    Json pushes() const;
    void clear();

private:
    HttpReply push(const HttpRequest& request);
    bool isAuthorized(const HttpRequest& request) const;

    const QString _user;
    const QString _password;
    QList<Json> _pushes;
};
