#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A picture the design names by address (the avatar, dish and promotion placeholders): normally the
// build's asset of the same file name under "assets/images/"; while the build configuration was loaded
// from an address entered in the debug menu, the picture on that address's host (through the image
// cache). `source` is empty when the design names none; `isVector` tells an SVG drawing by the
// address's ending.
class DesignPicture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(bool isVector READ isVector NOTIFY changed)

public:
    explicit DesignPicture(QObject* parent = nullptr);

    const QVariant& address() const { return _address; }
    void setAddress(const QVariant& address);
    QString source() const;
    bool isVector() const;

    // Where the picture of a design address is; configAddress is the debug menu's configuration address
    // when a configuration loaded from it is in use, else empty. Empty without an address.
    static QString sourceFor(const QString& address, const QString& configAddress);
    // The debug menu's configuration address while the configuration in use came from it, else empty.
    static QString debugConfigAddress();

signals:
    void changed();

private:
    QVariant _address;
};
