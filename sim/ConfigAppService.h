#pragma once

#include "Router.h"

#include <QHash>

#include <optional>

// The configuration service that hands out build configuration documents by application id. The
// "Authorization" header must carry the deployment's secret, the whole header value.
class ConfigAppService {
public:
    ConfigAppService(QString secret, std::optional<Json> defaultDocument);

    void registerRoutes(Router& router);

    // Admin: the document for ids without their own, and the documents of single ids.
    void setDefaultDocument(Json document);
    void setDocument(const QString& appId, Json document);
    void removeDocument(const QString& appId);
    // Back to the start: only the default document given at start.
    void reset();

private:
    HttpReply document(const HttpRequest& request, const QString& appId) const;

    const QString _secret;
    const std::optional<Json> _startDocument;
    std::optional<Json> _defaultDocument;
    QHash<QString, Json> _documents;
};
