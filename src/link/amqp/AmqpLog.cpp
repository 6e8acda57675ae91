/*
 * Masks each text first, then writes it without the quotes Qt would add.
 */
#include "AmqpLog.h"

#include "SecretMask.h"

Q_LOGGING_CATEGORY(lcAmqp, "AMQP")

void amqpLog(const QString& text)
{
    qCInfo(lcAmqp).noquote() << SecretMask::apply(text);
}

void amqpWarning(const QString& text)
{
    qCWarning(lcAmqp).noquote() << SecretMask::apply(text);
}
