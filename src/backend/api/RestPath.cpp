/*
 * Collects the encoded path of an operation and turns it into request options. A refused parameter
 * is remembered instead of thrown at once, so options() can log the complete address before it
 * fails.
 */
#include "RestPath.h"

#include "AppTranslates.h"
#include "Log.h"
#include "RequestExceptionMapper.h"

RestPath::RestPath(QString baseUrl) : _baseUrl(std::move(baseUrl))
{
    // Literals begin with a slash: a base ending in "//" loses both, otherwise the path would
    // contain empty segments.
    while (_baseUrl.endsWith(QLatin1Char('/')))
        _baseUrl.chop(1);
}

bool RestPath::isRefused(const QString& parameter)
{
    return parameter.isEmpty() || parameter == QLatin1String(".") || parameter == QLatin1String("..");
}

RestPath& RestPath::literal(const QString& encodedPart)
{
    // Literals are not encoded here; they must already be valid URL text within Latin-1.
    _path += encodedPart.toLatin1();
    return *this;
}

RestPath& RestPath::segment(const QString& parameter)
{
    if (isRefused(parameter) && !_refused)
        _refused = parameter;
    // "a/b" becomes "a%2Fb" and remains one segment.
    _path += QUrl::toPercentEncoding(parameter);
    return *this;
}

QUrl RestPath::url() const
{
    return QUrl::fromEncoded(_baseUrl.toUtf8() + _path, QUrl::StrictMode);
}

RequestOptions RestPath::options(const QByteArray& method) const
{
    RequestOptions options;
    options.method = method;
    options.uri = url();
    options.path = path();
    if (_refused) {
        logW(QStringLiteral("Not sent, a path parameter cannot name a resource: %1 parameter[%2]")
                 .arg(options.methodAndUri(), *_refused));
        HttpResponse notFound;
        notFound.statusCode = 404;
        notFound.requestOptions = options;
        throw RequestExceptionMapper(translations::toString(AppTranslates::errorUnknown))
            .instanceException(notFound);
    }
    return options;
}
