#pragma once

#include "Json.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <stdexcept>
#include <string>

// An admin call the simulator refuses; the text says why (the router answers 400).
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compact JSON text; bytes that are not UTF-8 are replaced instead of failing.
std::string dumpJson(const Json& value);

// One HTTP request as the simulator's services see it, independent of the server library.
struct HttpRequest {
    QByteArray method; // "GET", "PUT", ...
    QString rawPath; // as sent, percent-encoding kept
    QStringList segments; // rawPath split at "/", each segment percent-decoded afterwards
    QString rawQuery; // without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString port; // "http" or "https": which listener received it
    QHostAddress remoteAddress;

    // Case-insensitive; repeated headers joined with ", "; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QString queryValue(const QString& key) const;

    static QStringList splitPath(const QString& rawPath);
};

// The answer to one request.
struct HttpReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpReply json(int status, const Json& body);
    static HttpReply text(int status, const QByteArray& body);
    static HttpReply empty(int status);
    // {"error_code": code, "detail": detail}: the error body of the pairing and terminals services.
    static HttpReply serviceError(int status, const char* errorCode, const QString& detail);
    // {"detail": text}: the error body of the configuration and crash services.
    static HttpReply detail(int status, const char* text);

    HttpReply& withHeader(const QByteArray& name, const QByteArray& value);
};

// Thrown by a handler to answer at once with an error reply (the router catches it).
class HttpError : public std::runtime_error {
public:
    explicit HttpError(HttpReply reply)
        : std::runtime_error("HTTP " + std::to_string(reply.status)), reply(std::move(reply))
    {
    }
    HttpReply reply;
};
