/*
 * Looks up a JSON document by application id, behind a check of the secret, and falls back to a
 * default document. The default given at start is kept apart from the current one, so reset() can
 * undo admin changes.
 */
#include "ConfigAppService.h"

#include "SecretCompare.h"

// The default is copied from _startDocument, which must stay declared before it.
ConfigAppService::ConfigAppService(QString secret, std::optional<Json> defaultDocument)
    : _secret(std::move(secret)), _startDocument(std::move(defaultDocument)), _defaultDocument(_startDocument)
{
}

void ConfigAppService::registerRoutes(Router& router)
{
    router.add("GET", QStringLiteral("/api/v01/config-app/{app_id}/"),
        [this](const HttpRequest& request, const Router::Params& params) {
            return document(request, params.value(QStringLiteral("app_id")));
        });
}

HttpReply ConfigAppService::document(const HttpRequest& request, const QString& appId) const
{
    // The secret is checked before the lookup: no header gives 401, a wrong value 403, and only a
    // caller with the secret can learn that an id has no document.
    if (!request.hasHeader("Authorization"))
        return HttpReply::detail(401, "Authentication credentials were not provided.");
    if (!sameSecret(request.header("Authorization"), _secret.toUtf8()))
        return HttpReply::detail(403, "Invalid API key");
    // An id's own document hides the default; after removeDocument() the default shows again.
    const auto own = _documents.constFind(appId);
    if (own != _documents.constEnd())
        return HttpReply::json(200, *own);
    if (_defaultDocument)
        return HttpReply::json(200, *_defaultDocument);
    return HttpReply::detail(404, "Not found.");
}

void ConfigAppService::setDefaultDocument(Json document)
{
    json::requireObject(document, "document");
    _defaultDocument = std::move(document);
}

void ConfigAppService::setDocument(const QString& appId, Json document)
{
    json::requireObject(document, "document");
    _documents.insert(appId, std::move(document));
}

void ConfigAppService::removeDocument(const QString& appId)
{
    _documents.remove(appId);
}

void ConfigAppService::reset()
{
    _defaultDocument = _startDocument;
    _documents.clear();
}
