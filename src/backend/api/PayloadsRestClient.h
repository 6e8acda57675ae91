#pragma once

#include "HttpClient.h"
#include "PayloadRecords.h"

#include <QCoroTask>

// The pairing service: turns the code staff enter on the display into the pairing payload.
class PayloadsRestClient {
public:
    explicit PayloadsRestClient(QString baseUrl);

    QCoro::Task<RootPayload> getPayload(QString code);

private:
    QString _baseUrl;
    std::shared_ptr<HttpClient> _client;
};
