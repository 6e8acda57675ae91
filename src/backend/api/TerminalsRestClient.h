#pragma once

#include "ConnectRecords.h"
#include "HttpClient.h"
#include "TaskRecords.h"

#include <QCoroTask>

// The terminals service: connects the display as a component of its own terminal id, posts tasks to
// terminals, reads a task and completes a task addressed to the display.
class TerminalsRestClient {
public:
    // ownComponent: the display's component key; connect always names it.
    TerminalsRestClient(QString baseUrl, QString ownComponent);

    QCoro::Task<ConnectResponse> sendConnect(ConnectData data, QString terminalId);
    QCoro::Task<TaskResponse> sendTask(QString component, TaskData data, QString terminalId);
    QCoro::Task<TaskResponse> getTask(QString taskId);
    // Sent as a multipart form with the text fields "status" and "result", in this order.
    QCoro::Task<TaskResponse> completeTask(QString result, QString status, QString taskId);

private:
    QCoro::Task<TaskResponse> fetchTask(RequestOptions options);

    QString _baseUrl;
    QString _ownComponent;
    std::shared_ptr<HttpClient> _client;
};
