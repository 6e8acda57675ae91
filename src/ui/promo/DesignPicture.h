#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A picture the design names by address ("dish_placeholder", "promotion_banner_placeholder"): the
// build's asset of the same file name under "assets/images/", or, while the build configuration was
// loaded from an address entered in the debug menu, the picture on that address's host. `source` is
// empty when the design names none; `isVector` tells an SVG drawing (by the address's ending).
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

    // The source for a design address; debugHost is the host of the debug menu's configuration
    // address when a configuration loaded from it is in use, else empty.
    static QString sourceFor(const QString& address, const QString& debugHost);

signals:
    void changed();

private:
    QVariant _address;
};
