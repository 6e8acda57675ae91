#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The anonymous guest's loyalty invitation with every number highlighted: the text cut into runs of
// decimal digits and the stretches around them, in their order. QML reads it as the singleton
// "LoyaltyText".
class LoyaltyTextSpans : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoyaltyText)
    QML_SINGLETON

public:
    struct Span {
        QString text;
        bool highlighted = false;
        bool operator==(const Span&) const = default;
    };

    using QObject::QObject;

    static QList<Span> spans(const QString& text);

    // The text as Qt's styled text: digit runs in `highlight`, the rest in `plain`, markup characters of
    // the text escaped and line breaks kept.
    Q_INVOKABLE static QString styledText(const QString& text, const QColor& plain, const QColor& highlight);
};
