/*
 * Sends the terminal and task operations over one shared client. Each operation builds its address
 * with RestPath, and the three that answer with a task end in fetchTask, which sends the request
 * and parses the answer. A refused id, a failed request or an unusable body reaches the awaiting
 * caller as an exception.
 */
#include "TerminalsRestClient.h"

#include "AuthorizedClients.h"
#include "CompactLogInterceptor.h"
#include "CrashIntegrationInterceptor.h"
#include "HttpClientBuilder.h"
#include "RefreshTokenInterceptor.h"
#include "RestPath.h"
#include "RestResponse.h"

TerminalsRestClient::TerminalsRestClient(QString baseUrl, QString ownComponent)
    : _baseUrl(std::move(baseUrl))
    , _ownComponent(std::move(ownComponent))
    , _client(HttpClientBuilder::instanceClient(
          [](HttpClient& client) {
              // The compact log takes the place of the builder's log, which NoLog turns off. A
              // repeat after a renewal runs through the refresh client, which brings its own
              // compact log and crash integration.
              client.append(std::make_shared<CompactLogInterceptor>());
              client.append(
                  std::make_shared<RefreshTokenInterceptor>(authorizedclients::makeRefreshClient()));
              client.append(std::make_shared<CrashIntegrationInterceptor>());
          },
          &authorizedclients::configureRequest, HttpClientBuilder::NoLog))
{
}

QCoro::Task<ConnectResponse> TerminalsRestClient::sendConnect(ConnectData data, QString terminalId)
{
    // With terminal "T1" and own component "display" this is PUT
    // /api/v1/terminals/T1/components/display/connect.
    RequestOptions options = RestPath(_baseUrl)
                                 .literal(QStringLiteral("/api/v1/terminals/"))
                                 .segment(terminalId)
                                 .literal(QStringLiteral("/components/"))
                                 .segment(_ownComponent)
                                 .literal(QStringLiteral("/connect"))
                                 .options("PUT");
    options.body = data.toJson();
    const std::shared_ptr<HttpClient> client = _client;
    const HttpResponse response = co_await client->fetch(std::move(options));
    co_return ConnectResponse::fromJson(responseObject(response));
}

QCoro::Task<TaskResponse> TerminalsRestClient::sendTask(QString component, TaskData data, QString terminalId)
{
    // Unlike connect, the component comes from the caller, so a task can address a component other
    // than the display's own.
    RequestOptions options = RestPath(_baseUrl)
                                 .literal(QStringLiteral("/api/v1/terminals/"))
                                 .segment(terminalId)
                                 .literal(QStringLiteral("/components/"))
                                 .segment(component)
                                 .literal(QStringLiteral("/tasks"))
                                 .options("POST");
    options.body = data.toJson();
    co_return co_await fetchTask(std::move(options));
}

QCoro::Task<TaskResponse> TerminalsRestClient::getTask(QString taskId)
{
    // An empty task id is refused here with the 404 error; otherwise the path would end at
    // "/tasks/" and name the collection.
    co_return co_await fetchTask(
        RestPath(_baseUrl).literal(QStringLiteral("/api/v1/tasks/")).segment(taskId).options("GET"));
}

QCoro::Task<TaskResponse> TerminalsRestClient::completeTask(QString result, QString status, QString taskId)
{
    RequestOptions options
        = RestPath(_baseUrl).literal(QStringLiteral("/api/v1/tasks/")).segment(taskId).options("PUT");
    // The list fixes the order of the parts. The method's parameters come the other way round,
    // result before status, and as all are QString a swapped call still compiles.
    options.body = MultipartForm{{{QStringLiteral("status"), status}, {QStringLiteral("result"), result}}};
    co_return co_await fetchTask(std::move(options));
}

QCoro::Task<TaskResponse> TerminalsRestClient::fetchTask(RequestOptions options)
{
    // The copy keeps the client alive while the request runs. The calling operations use no member
    // after awaiting this method either, so the object may be destroyed in between.
    const std::shared_ptr<HttpClient> client = _client;
    const HttpResponse response = co_await client->fetch(std::move(options));
    co_return TaskResponse::fromJson(responseObject(response));
}
