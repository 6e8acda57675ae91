#pragma once

#include "Router.h"

#include <QList>

// The crash-report endpoint: envelopes for the project of the deployment's crash address, accepted
// with that address's public key.
class CrashService {
public:
    explicit CrashService(const QString& dsn);

    void registerRoutes(Router& router);
    // Admin: [{"project", "received_at", "header", "items"}], oldest first.
    Json envelopes() const;
    void clear();

private:
    HttpReply envelope(const HttpRequest& request, const QString& project);
    QString presentedKey(const HttpRequest& request) const;

    QString _publicKey;
    QString _projectId;
    QList<Json> _envelopes;
};
