/*
 * Tries the sources of the build configuration in turn and puts the first usable one in use. init
 * reads the bundled file, and when that fails, or when a backend configuration is flagged, initDev
 * asks the service and falls back to the built-in test configuration. Each source ends in
 * setBuildConfig, so a configuration the design rejects counts as a failure of its source.
 * Documents pass through LoggableDocument before their text is logged, and keys are registered
 * with the mask before they are used.
 */
#include "ServiceOrvaneBuildConfig.h"

#include "AppBuilderException.h"
#include "CrashReporter.h"
#include "DocumentSecrets.h"
#include "FontsLoader.h"
#include "Log.h"
#include "OrvaneLinks.h"
#include "PlainHttp.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"

#include <QUrl>

namespace {
// Decodes the document and registers its secrets with the mask; `text` is what may be logged: the raw
// text with the secret values blanked, whatever the parse does (a truncated file still names them).
struct LoggableDocument {
    explicit LoggableDocument(const QString& raw) : text(maskedDocumentText(raw))
    {
        // A failure is kept instead of thrown, so the caller can log the masked text first and
        // meets the error only when it calls object().
        try {
            _json = json::parse(raw);
            maskDocumentSecrets(_json);
        } catch (...) {
            _failure = std::current_exception();
        }
    }

    // The decoded object; throws when the text was no JSON or is not an object.
    const Json& object() const
    {
        if (_failure)
            std::rethrow_exception(_failure);
        json::requireObject(_json, "build configuration");
        return _json;
    }

    const QString text;

private:
    Json _json;
    std::exception_ptr _failure;
};

QString firstLine(const QString& text)
{
    // Empty lines are skipped, so "\n  at f\nat g" gives "at f".
    return text.section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty).trimmed();
}

QString stackTraceOf(std::exception_ptr error)
{
    // Rethrowing is the way to reach the exception's type, so the pointer must not be null. An
    // AppBuilderException brings its own trace; for others the trace is that of this call, not of
    // the place that threw.
    try {
        std::rethrow_exception(error);
    } catch (const AppBuilderException& e) {
        return e.stackTrace();
    } catch (...) {
        return currentStackTrace();
    }
}

} // namespace

ServiceOrvaneBuildConfig::ServiceOrvaneBuildConfig(
    const DeploymentSettings& deployment, std::shared_ptr<const AssetBundle> assets)
    : _assets(std::move(assets))
    , _standardUrl(deployment.configServiceUrl)
    , _standardSecret(deployment.configServiceSecret)
    , _debugConfig(makeDebugConfig(deployment.configServiceTestServerUrl))
{
    // Runs after the member initialisers, since it copies _standardUrl and _standardSecret into
    // the debug pair that requests use.
    resetDebugSource();
}

BuildConfig ServiceOrvaneBuildConfig::makeDebugConfig(const QString& testServerUrl)
{
    BuildConfig config;
    config.generalConfig.deepLinkSchema = QStringLiteral("orvane://");
    config.generalConfig.designConfig.codeType = QStringLiteral("qr");
    Brand brand;
    brand.name = QStringLiteral("alpha");
    Localization localization;
    localization.serverUrl = testServerUrl;
    // append copies, so the brand has to be complete before it is added, and likewise the
    // localization below.
    localization.brands.append(brand);
    config.localizations.append(localization);
    return config;
}

void ServiceOrvaneBuildConfig::setDebugSecret(QString secret)
{
    // Must come before the move, which leaves `secret` without a dependable value.
    maskAuthorizationValue(secret);
    _debugSecret = std::move(secret);
}

void ServiceOrvaneBuildConfig::resetDebugSource()
{
    _debugUrl = _standardUrl;
    setDebugSecret(_standardSecret);
}

QCoro::Task<> ServiceOrvaneBuildConfig::init()
{
    logI(QStringLiteral("вызван"));
    // With the backend flag set the file is not tried and _fromFileResult keeps its earlier value.
    if (!_backendConfig) {
        logI(QStringLiteral("релизный режим"));
        _fromFileResult = co_await initFromFile();
        if (*_fromFileResult)
            co_return;
    }
    co_await initDev();
}

QCoro::Task<bool> ServiceOrvaneBuildConfig::initFromFile()
{
    logI(QStringLiteral("вызван"));
    try {
        const LoggableDocument document(_assets->loadString(assetKey));
        // Logged before object() is called, so the text of a broken document still reaches the
        // log.
        logI(QStringLiteral("текст файла[%1]").arg(document.text));
        setBuildConfig(BuildConfig::fromJson(document.object()));
    } catch (const std::exception& e) {
        logI(QStringLiteral("Ошибка"), QString::fromUtf8(e.what()));
        co_return false;
    }
    logI(QStringLiteral("завершен"));
    co_return true;
}

QCoro::Task<> ServiceOrvaneBuildConfig::initDev()
{
    logI(QStringLiteral("вызван"));
    std::exception_ptr failure;
    try {
        co_await _initFromBackEnd();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    logI(QStringLiteral("Ошибка загрузки, подстановка тестового конфига (in %1)")
             .arg(firstLine(stackTraceOf(failure))),
        orvane::describe(failure));
    // Outside the try: when the design rejects even this configuration, the exception reaches the
    // caller of init.
    setBuildConfig(_debugConfig);
}

QCoro::Task<> ServiceOrvaneBuildConfig::_initFromBackEnd()
{
    logI(QStringLiteral("вызван"));
    // The configuration is in use before the fonts are fetched. If setupFonts throws, initDev
    // catches that too and replaces this configuration with the test one.
    setBuildConfig(co_await fetchFromBackEnd(_debugSecret, _debugUrl));
    logI(QStringLiteral("Загрузка шрифтов"));
    co_await setupFonts(_debugSecret, _debugUrl);
    logI(QStringLiteral("завершен"));
}

QCoro::Task<QByteArray> ServiceOrvaneBuildConfig::_requestDocument(QString headerValue, QString address)
{
    // The value may differ from _debugSecret, so it is masked here as well, before the request can
    // log anything.
    maskAuthorizationValue(headerValue);
    // Replaces each occurrence, also one inside the query. As plainGet does not follow a redirect
    // from https to http, the request stays on https.
    address.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    const QString failure = QStringLiteral("CAN NOT LOAD BUILD CONFIG WITH URL[%1]").arg(address);
    PlainHttpHeaders headers;
    headers.append({QByteArray("Authorization"), headerValue.toUtf8()});
    PlainHttpResponse response;
    try {
        response = co_await plainGet(QUrl(address), headers);
    } catch (...) {
        orvane::throwError(failure, std::current_exception(), currentStackTrace());
    }
    // plainGet returns error statuses like any other answer, so they are sorted out here: 204
    // passes with its body, while 404 throws, as does a 302 that was not followed.
    if (response.status < 200 || response.status > 299) {
        orvane::throwError(failure,
            QStringLiteral("%1 %2").arg(QString::number(response.status), response.reason),
            currentStackTrace());
    }
    co_return response.body;
}

QCoro::Task<BuildConfig> ServiceOrvaneBuildConfig::fetchFromBackEnd(QString headerValue, QString address)
{
    logI(QStringLiteral("вызван"));
    // Awaited outside the try below, so a failed request keeps its own message and is not reported
    // as an unreadable configuration.
    const QString body = QString::fromUtf8(co_await _requestDocument(headerValue, address));
    const LoggableDocument document(body);
    logI(QStringLiteral("ответ[%1]").arg(document.text));
    try {
        co_return BuildConfig::fromJson(document.object());
    } catch (...) {
        orvane::throwError(
            QStringLiteral("BUILD CONFIG CAN NOT BE READ"), std::current_exception(), currentStackTrace());
    }
}

QCoro::Task<> ServiceOrvaneBuildConfig::setupFonts(QString headerValue, QString address)
{
    // The raw bytes are needed here, and fetchFromBackEnd returns only the parsed configuration,
    // hence the second request.
    const QByteArray document = co_await _requestDocument(headerValue, address);
    FontsLoader fonts(_assets, FontsLoader::documentsDirectory());
    // Font files named by a path are fetched from the configuration's host.
    co_await fonts.download(orvane::hostAndPortOf(_debugUrl), document);
}

void ServiceOrvaneBuildConfig::setBuildConfig(BuildConfig config)
{
    // The design is rebuilt from the new configuration; a configuration it rejects is not kept, and
    // the design (which changes only when a rebuild succeeds) stays as it was.
    BuildConfig previous = std::exchange(_buildConfig, std::move(config));
    // onBuildConfigUpdate takes no argument, so the new configuration is already in _buildConfig
    // when the rebuild starts, and `previous` is what makes the way back possible.
    try {
        service<ServiceOrvaneDesign>().onBuildConfigUpdate();
    } catch (...) {
        _buildConfig = std::move(previous);
        throw;
    }
}
