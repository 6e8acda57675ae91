#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the payment card shows for a display context: waiting for the payment or the paid order, whom to
// thank and how many points to announce.
class PaymentCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant context READ context WRITE setContext NOTIFY changed)
    // The order is closed ("Closed").
    Q_PROPERTY(bool paid READ paid NOTIFY changed)
    // The points to announce: earned by the paid order of a known guest; 0 when there are none to announce.
    Q_PROPERTY(qint64 pointsToAnnounce READ pointsToAnnounce NOTIFY changed)
    Q_PROPERTY(QString clientName READ clientName NOTIFY changed)

public:
    using QObject::QObject;

    QVariant context() const { return _context; }
    void setContext(const QVariant& context);

    bool paid() const { return _paid; }
    qint64 pointsToAnnounce() const { return _pointsToAnnounce; }
    QString clientName() const { return _clientName; }

    // The thanks of the paid order: `namedTemplate` with its first "%s" replaced by the client's name when
    // the client has one and there are points to announce, otherwise `anonymousText`.
    Q_INVOKABLE QString successMessage(const QString& anonymousText, const QString& namedTemplate) const;

signals:
    void changed();

private:
    QVariant _context;
    bool _paid = false;
    qint64 _pointsToAnnounce = 0;
    QString _clientName;
};
