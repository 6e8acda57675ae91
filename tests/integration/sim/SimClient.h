#pragma once

// A small client of the simulator for its own tests: plain QNetworkAccessManager calls, a bearer token
// fetched once, and the task completion sent the way the display sends it (multipart text fields).

#include "SimulatorProcess.h"

#include <QHttpMultiPart>
#include <QTest>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

class SimClient {
public:
    explicit SimClient(testsupport::SimulatorProcess& sim) : _sim(sim) { }

    // Starts the simulator of a test class and returns a client for it; null (and a failed test) when
    // the simulator does not start.
    static std::unique_ptr<SimClient> started(testsupport::SimulatorProcess& sim)
    {
        QString error;
        if (!sim.start(&error)) {
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            return nullptr;
        }
        return std::make_unique<SimClient>(sim);
    }

    QByteArray bearer()
    {
        if (_token.isEmpty())
            _token = _sim.accessToken();
        return "Bearer " + _token.toUtf8();
    }
    void forgetToken() { _token.clear(); }

    // A clean start for each test: the simulator forgets its state, the client its token.
    void resetSimulator()
    {
        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/reset")).status, 200);
        forgetToken();
    }

    // A call on the plain port; `authorization` defaults to a valid bearer token, an empty value sends none.
    testsupport::HttpResult send(const QByteArray& verb, const QString& path, const QByteArray& body = {},
        const QByteArray& contentType = {}, std::optional<QByteArray> authorization = {})
    {
        QNetworkRequest request(_sim.httpUrl(path));
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        const QByteArray auth = authorization ? *authorization : bearer();
        if (!auth.isEmpty())
            request.setRawHeader("Authorization", auth);
        return testsupport::waitForReply(_network.sendCustomRequest(request, verb, body));
    }

    testsupport::HttpResult sendJson(const QByteArray& verb, const QString& path, const Json& body)
    {
        return send(verb, path, QByteArray::fromStdString(body.dump()), "application/json");
    }

    // PUT /api/v1/tasks/{id} with the text fields "status" and "result", in this order.
    testsupport::HttpResult completeTask(
        const QString& taskId, const QByteArray& status, const QByteArray& result)
    {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : {std::pair{"status", status}, std::pair{"result", result}}) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
            part.setBody(value);
            multipart->append(part);
        }
        QNetworkRequest request(_sim.httpUrl(QStringLiteral("/api/v1/tasks/") + taskId));
        request.setRawHeader("Authorization", bearer());
        QNetworkReply* reply = _network.put(request, multipart);
        multipart->setParent(reply);
        return testsupport::waitForReply(reply);
    }

    // POST a task to a terminal's component; answers the created task.
    Json createTask(const QString& terminalId, const QString& component, const QString& method,
        const Json& payload = Json{{"terminal_id", ""}, {"device_name", ""}, {"component_key", ""}})
    {
        const auto result = sendJson("POST",
            QStringLiteral("/api/v1/terminals/%1/components/%2/tasks").arg(terminalId, component),
            Json{{"method", method.toStdString()}, {"relative_expiration", 60}, {"payload", payload}});
        return parse(result.body);
    }

    Json getTask(const QString& taskId)
    {
        return parse(send("GET", QStringLiteral("/api/v1/tasks/") + taskId).body);
    }

    static Json parse(const QByteArray& body)
    {
        return Json::parse(body.begin(), body.end(), nullptr, false);
    }
    // A JSON string as its text, any other value as its compact JSON text (for QCOMPARE).
    static QString text(const Json& value)
    {
        return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
    }
    static QStringList keys(const Json& object)
    {
        QStringList names;
        for (const auto& [key, value] : object.items())
            names.append(QString::fromStdString(key));
        return names;
    }

    QNetworkAccessManager& network() { return _network; }

private:
    testsupport::SimulatorProcess& _sim;
    QNetworkAccessManager _network;
    QString _token;
};
