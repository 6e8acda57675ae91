/*
 * Lets link tests drive broker recovery against a running simulator and then read back what
 * happened. The session pairs with a simulated POS when constructed, and its connect and subscribe
 * both go through one private HTTP helper that shares a cached access token. Connect passes the
 * broker settings from the answer to a ServiceRabbit. The two recorders do no work of their own:
 * they keep message bodies, counts and error texts in public fields for a test to compare.
 */
#pragma once

// Stand-ins for the services ServiceRabbit calls through its interfaces, so its tests see exactly what it
// does: a terminal session that talks to the real simulator (connect, then listen with the broker account
// of the answer; subscribe to the simulated POS), a message handler and health marks that only record.

#include "BrokerHealthMarks.h"
#include "BusMessageHandler.h"
#include "ConnectRecords.h"
#include "ServiceRabbit.h"
#include "ServiceRegistry.h"
#include "SimulatorProcess.h"
#include "TerminalLinkSession.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <stdexcept>

namespace testsupport {

class SimTerminalSession : public TerminalLinkSession {
public:
    SimTerminalSession(SimulatorProcess& sim, QString terminalId)
        : _sim(sim), _terminalId(std::move(terminalId))
    {
        // Each session asks the simulator for a pairing code of its own. The POS ids in that
        // answer are needed later to build the subscribe path. A key absent from the JSON yields
        // an empty string here, not an error.
        const QJsonObject connection
            = sim.admin("POST", QStringLiteral("/admin/pairing-codes"), QJsonObject{})
                  .object()
                  .value(QStringLiteral("payload"))
                  .toObject()
                  .value(QStringLiteral("connection"))
                  .toObject();
        _posTerminalId = connection.value(QStringLiteral("terminal_id")).toString();
        _posComponent = connection.value(QStringLiteral("component_name")).toString();
    }

    QString terminalId() const override { return _terminalId; }

    QCoro::Task<> sendConnectForRecovery() override
    {
        // Counted before the request goes out, so a connect that fails with an exception is
        // included.
        ++connects;
        QCoro::Task<QByteArray> connect = call("PUT",
            QStringLiteral("/api/v1/terminals/%1/components/guest-screen-app/connect").arg(_terminalId),
            QJsonObject{{QStringLiteral("attributes"), QJsonArray{}}});
        const QByteArray answer = co_await std::move(connect);
        const Json response = Json::parse(answer.begin(), answer.end());
        // Chosen only after the HTTP answer has arrived. With a listener set the registry is not
        // asked, so a test can use a ServiceRabbit it made itself; that object is not owned here
        // and must outlive the call.
        ServiceRabbit& rabbit = listener ? *listener : ServiceRegistry::instance().get<ServiceRabbit>();
        QCoro::Task<> listen = rabbit.startListen(RabbitMQConfig::fromJson(response.at("rabbit_mq_config")));
        co_await std::move(listen);
    }

    QCoro::Task<> sendSubscribeForRecovery() override
    {
        ++subscribes;
        // The path addresses the POS, while the payload names this display as the one subscribing.
        // The answer's body is ignored: any status but 200 throws from the helper.
        QCoro::Task<QByteArray> subscribe = call("POST",
            QStringLiteral("/api/v1/terminals/%1/components/%2/tasks").arg(_posTerminalId, _posComponent),
            QJsonObject{{QStringLiteral("method"), QStringLiteral("guest_screen_subscribe")},
                {QStringLiteral("relative_expiration"), 60},
                {QStringLiteral("payload"),
                    QJsonObject{{QStringLiteral("terminal_id"), _terminalId},
                        {QStringLiteral("component_key"), QStringLiteral("guest-screen-app")},
                        {QStringLiteral("device_name"), QStringLiteral("test")}}}});
        co_await std::move(subscribe);
    }

    int connects = 0;
    int subscribes = 0;
    // The broker listener that starts listening after a connect; the registered one when none is given.
    ServiceRabbit* listener = nullptr;

private:
    QCoro::Task<QByteArray> call(QByteArray method, QString path, QJsonObject body)
    {
        // Fetched on first use, then reused for every later request of this session.
        if (_token.isEmpty())
            _token = _sim.accessToken();
        QNetworkRequest request(_sim.httpUrl(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + _token.toUtf8());
        // Owning the reply here frees it on the throwing path as well.
        std::unique_ptr<QNetworkReply> reply(co_await _network.sendCustomRequest(
            request, method, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        // With no HTTP answer at all, such as a refused connection, the attribute is empty and
        // converts to 0, so this case throws too, as "answered 0".
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        if (status != 200)
            throw std::runtime_error(QStringLiteral("%1 %2 answered %3")
                                         .arg(QString::fromLatin1(method), path)
                                         .arg(status)
                                         .toStdString());
        co_return answer;
    }

    // Held by reference: the simulator must outlive the session.
    SimulatorProcess& _sim;
    QString _terminalId;
    QString _posTerminalId;
    QString _posComponent;
    QString _token;
    QNetworkAccessManager _network;
};

class RecordingMessageHandler : public BusMessageHandler {
public:
    void onMessage(const AmqpMessage& message) override { bodies.append(message.body); }
    void forgetPrevCreatedAt() override { ++forgets; }

    // The task methods of the "create_task" messages received so far.
    QStringList taskMethods() const
    {
        // Nothing is filtered: each body adds one entry, in arrival order, so indexes match those
        // of bodies. {"data":{"method":"gs_update_context"}} gives "gs_update_context", while
        // "[1,2]" or unreadable text gives an empty string.
        QStringList methods;
        for (const QByteArray& body : bodies)
            methods.append(QJsonDocument::fromJson(body)
                               .object()
                               .value(QStringLiteral("data"))
                               .toObject()
                               .value(QStringLiteral("method"))
                               .toString());
        return methods;
    }

    QList<QByteArray> bodies;
    int forgets = 0;
};

class RecordingHealthMarks : public BrokerHealthMarks {
public:
    void markRabbitConnected() override { ++connected; }
    void markRabbitDisconnected() override { ++disconnected; }
    void markRabbitError(const QString& error) override { errors.append(error); }

    // Running totals, not a current state: connect, disconnect, connect leaves 2 here and 1 in
    // disconnected.
    int connected = 0;
    int disconnected = 0;
    QStringList errors;
};

} // namespace testsupport
