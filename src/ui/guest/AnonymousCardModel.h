#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the anonymous guest's card shows for a display context: the texts of the order's loyalty block
// and the QR code's data. Without a context or an order every text is empty.
class AnonymousCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool hasContext READ hasContext NOTIFY changed)
    Q_PROPERTY(QString greetingText READ greetingText NOTIFY changed)
    Q_PROPERTY(QString loyaltyText READ loyaltyText NOTIFY changed)
    Q_PROPERTY(QString qrData READ qrData NOTIFY changed)

public:
    using QObject::QObject;

    QVariant context() const { return _context; }
    void setContext(const QVariant& context);

    bool hasContext() const { return _hasContext; }
    QString greetingText() const { return _greetingText; }
    QString loyaltyText() const { return _loyaltyText; }
    QString qrData() const { return _qrData; }

signals:
    void changed();

private:
    QVariant _context;
    bool _hasContext = false;
    QString _greetingText;
    QString _loyaltyText;
    QString _qrData;
};
