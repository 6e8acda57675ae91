#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <limits>
#include <stdexcept>

// A bare HTTP GET for the configuration service, font files and pictures: no token, no interceptors, a
// time-out when nothing arrives for 30 s. One line of log per request, without headers (they carry the
// secret).
struct PlainHttpResponse {
    int status = 0;
    QString reason;
    QByteArray body;
};

// No answer at all (refused, unknown host, TLS failure, time-out, invalid address).
class PlainHttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PlainHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

inline constexpr std::chrono::milliseconds plainHttpTimeout{30000};
inline constexpr int plainHttpMaxRedirects = 5;

// Answers with the status and body of any HTTP answer (error statuses included); throws PlainHttpError
// when there is none, or when the body is announced or grows beyond `maxBodyBytes` (the download stops
// there). Redirects are followed, up to plainHttpMaxRedirects, never from https to http (the
// answer is then the redirect itself). The headers go along to the same origin (scheme, host, port);
// to another one only "Accept" goes, since any other header may be a credential of the first.
QCoro::Task<PlainHttpResponse> plainGet(
    QUrl url, PlainHttpHeaders headers = {}, qint64 maxBodyBytes = std::numeric_limits<qint64>::max());
