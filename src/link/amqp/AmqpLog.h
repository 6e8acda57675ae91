#pragma once

#include <QLoggingCategory>
#include <QString>

// The developer log of the broker client: Qt's logging category "AMQP", kept apart from the application
// log. Every line passes the secret mask first.
Q_DECLARE_LOGGING_CATEGORY(lcAmqp)

void amqpLog(const QString& text);
void amqpWarning(const QString& text);
