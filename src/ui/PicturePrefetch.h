#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Fetches network pictures into the image cache on disk before their view turns up, without decoding
// them: a page of a carousel then shows from the disk at once, while only the pictures a view holds are
// decoded (at the size drawn). Each address is fetched once while it stays in the list; dish photos pass
// through the dish image service, which samples their side colour on the way. Addresses that are not
// http(s) (assets, nothing) need no fetch.
class PicturePrefetch : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QStringList addresses READ addresses WRITE setAddresses NOTIFY addressesChanged)
    Q_PROPERTY(bool dishPhotos READ dishPhotos WRITE setDishPhotos NOTIFY dishPhotosChanged)

public:
    using QObject::QObject;

    const QStringList& addresses() const { return _addresses; }
    void setAddresses(const QStringList& addresses);
    bool dishPhotos() const { return _dishPhotos; }
    void setDishPhotos(bool dishPhotos);

    // QML sets the properties in no fixed order: nothing is fetched before all of them are set, so a
    // dish photo never goes the plain way.
    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressesChanged();
    void dishPhotosChanged();
    // The address could not be fetched (the fetch has logged why).
    void failed(const QString& address);

private:
    void fetchNewAddresses();
    QCoro::Task<> fetch(QString address);

    QStringList _addresses;
    bool _dishPhotos = false;
    bool _complete = false;
    // Addresses fetched or being fetched while they are listed.
    QSet<QString> _started;
};
