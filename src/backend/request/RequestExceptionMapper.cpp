/*
 * Reads the user's text and the key from an error body independently, each after decoding a text
 * body. The body {"error": " ", "detail": "Busy", "error_code": 7} gives the text "Busy" and the
 * key "7".
 */
#include "RequestExceptionMapper.h"

namespace {

// A text body is read as JSON when it is JSON, else kept as the text.
Json decoded(const Json& body)
{
    if (!body.is_string())
        return body;
    try {
        return json::parse(QString::fromStdString(body.get_ref<const std::string&>()));
    } catch (const JsonParseError&) {
        // Plain text is no object, so it yields no user text, yet getErrorKey takes all of it as
        // the key.
        return body;
    }
}

std::optional<QString> nonBlankText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(it->get_ref<const std::string&>());
    // A blank entry counts as missing, so "detail" is tried after a blank "error"; other text is
    // returned untrimmed.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString textForm(const Json& value)
{
    // Taken directly, because a JSON dump would put quotes round the string.
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    return json::dump(value);
}

} // namespace

RequestExceptionMapper::RequestExceptionMapper(QString unknownErrorText)
    : _unknownErrorText(std::move(unknownErrorText))
{
}

RequestException RequestExceptionMapper::instanceException(const HttpResponse& response) const
{
    return RequestException(
        response, getApiErrorMessages(response.data).value_or(_unknownErrorText), getErrorKey(response.data));
}

std::optional<QString> RequestExceptionMapper::getApiErrorMessages(const Json& body)
{
    const Json value = decoded(body);
    if (!value.is_object())
        return std::nullopt;
    if (auto error = nonBlankText(value, "error"))
        return error;
    return nonBlankText(value, "detail");
}

std::optional<QString> RequestExceptionMapper::getErrorKey(const Json& body)
{
    if (body.is_null())
        return std::nullopt;
    const Json value = decoded(body);
    if (value.is_object() && value.contains("error_code")) {
        const Json& code = value.at("error_code");
        // An explicit null means no key; the whole body is not used instead.
        if (code.is_null())
            return std::nullopt;
        return textForm(code);
    }
    return textForm(value);
}
