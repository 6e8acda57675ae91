#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The picture shown in the avatar circle when the client has no photo or it fails to load. QML reads it
// as the singleton "ProfilePlaceholder".
class ProfilePlaceholder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString defaultAsset = QStringLiteral("assets/images/profile_male.svg");

    using QObject::QObject;

    // From the design's three avatar placeholders (texts, or undefined when absent):
    // {"source": address of the picture, "tinted": true when it is the default silhouette, to be drawn in
    // the preset's placeholder colour (then "source" is the asset path)}. Only the neutral placeholder is
    // shown; the other two only decide whether the design names any placeholder at all.
    Q_INVOKABLE static QVariantMap choose(
        const QVariant& female, const QVariant& male, const QVariant& neutral);
    // As above with the address the build configuration was loaded from in the debug menu.
    static QVariantMap choose(
        const QVariant& female, const QVariant& male, const QVariant& neutral, const QString& configAddress);
};
