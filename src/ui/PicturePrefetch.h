#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Fetches network pictures into the image cache on disk before their view turns up, without decoding
// them: a page of a carousel then shows from the disk at once, while only the pictures a view holds are
// decoded (at the size drawn). Each address is fetched once while it stays in the list; dish photos pass
// through the dish image service, which samples their side colour on the way. Addresses that are not
// http(s) (assets, nothing) need no fetch.
class PicturePrefetch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList addresses READ addresses WRITE setAddresses NOTIFY addressesChanged)
    Q_PROPERTY(bool dishPhotos READ dishPhotos WRITE setDishPhotos NOTIFY dishPhotosChanged)

public:
    using QObject::QObject;

    const QStringList& addresses() const { return _addresses; }
    void setAddresses(const QStringList& addresses);
    bool dishPhotos() const { return _dishPhotos; }
    void setDishPhotos(bool dishPhotos);

signals:
    void addressesChanged();
    void dishPhotosChanged();
    // The address could not be fetched (the fetch has logged why).
    void failed(const QString& address);

private:
    QCoro::Task<> fetch(QString address);

    QStringList _addresses;
    bool _dishPhotos = false;
    // Addresses fetched or being fetched while they are listed.
    QSet<QString> _started;
};
