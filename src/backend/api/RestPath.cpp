#include "RestPath.h"

#include <stdexcept>

RestPath::RestPath(QString baseUrl) : _baseUrl(std::move(baseUrl))
{
    while (_baseUrl.endsWith(QLatin1Char('/')))
        _baseUrl.chop(1);
}

RestPath& RestPath::literal(const QString& encodedPart)
{
    _path += encodedPart.toLatin1();
    return *this;
}

RestPath& RestPath::segment(const QString& parameter)
{
    if (parameter.isEmpty() || parameter == QLatin1String(".") || parameter == QLatin1String(".."))
        throw std::invalid_argument(
            "path parameter `" + parameter.toStdString() + "` cannot be sent as one path segment");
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
    return options;
}
