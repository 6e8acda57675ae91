#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the known guest's card shows for a display context: the client, the card's text part and the
// points column.
class ClientCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString greetingMessage READ greetingMessage NOTIFY changed)
    // The card's text is the recommendations heading instead of the greeting message: the loyalty block
    // recommends dishes and has no promotions (the bar then shows only dishes).
    Q_PROPERTY(bool usesRecommendationsHeading READ usesRecommendationsHeading NOTIFY changed)
    // The tall card (208 h) has a text part; the short one (100 h) only the client row.
    Q_PROPERTY(bool tall READ tall NOTIFY changed)
    Q_PROPERTY(bool bonusEarnEnabled READ bonusEarnEnabled NOTIFY changed)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)

public:
    using QObject::QObject;

    QVariant context() const { return _context; }
    void setContext(const QVariant& context);

    bool hasClient() const { return _hasClient; }
    QString name() const { return _name; }
    QString imageUrl() const { return _imageUrl; }
    QString greetingMessage() const { return _greetingMessage; }
    bool usesRecommendationsHeading() const { return _usesRecommendationsHeading; }
    bool tall() const { return _usesRecommendationsHeading || !_greetingMessage.isEmpty(); }
    bool bonusEarnEnabled() const { return _bonusEarnEnabled; }
    QString pointsText() const { return _pointsText; }

signals:
    void changed();

private:
    QVariant _context;
    bool _hasClient = false;
    QString _name;
    QString _imageUrl;
    QString _greetingMessage;
    bool _usesRecommendationsHeading = false;
    bool _bonusEarnEnabled = false;
    QString _pointsText;
};
