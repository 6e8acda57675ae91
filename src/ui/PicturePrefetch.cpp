/*
 * Remembers which addresses were started and fetches the listed http(s) ones not among them, first
 * on completion and then whenever the list changes. The fetched bytes are dropped, and a failure
 * comes out as a signal.
 */
#include "PicturePrefetch.h"

#include "PictureFetch.h"

#include <QPointer>
#include <QUrl>

void PicturePrefetch::setAddresses(const QStringList& addresses)
{
    if (addresses == _addresses)
        return;
    _addresses = addresses;
    if (_complete)
        fetchNewAddresses();
    emit addressesChanged();
}

void PicturePrefetch::componentComplete()
{
    _complete = true;
    fetchNewAddresses();
}

void PicturePrefetch::fetchNewAddresses()
{
    const QSet<QString> listed(_addresses.cbegin(), _addresses.cend());
    _started.intersect(listed); // an address that comes back later is fetched again
    for (const QString& address : std::as_const(_addresses)) {
        const QString scheme = QUrl(address).scheme();
        if ((scheme != u"http" && scheme != u"https") || _started.contains(address))
            continue;
        _started.insert(address);
        // Nobody awaits the task: a QCoro task starts at once and runs on without its handle, so
        // the fetches overlap.
        [[maybe_unused]] auto running = fetch(address);
    }
}

void PicturePrefetch::setDishPhotos(bool dishPhotos)
{
    if (dishPhotos == _dishPhotos)
        return;
    _dishPhotos = dishPhotos;
    emit dishPhotosChanged();
}

QCoro::Task<> PicturePrefetch::fetch(QString address)
{
    // This object may be destroyed during the wait, so afterwards only this pointer and the
    // coroutine's own copy of the address are used.
    const QPointer<PicturePrefetch> self(this);
    QCoro::Task<QByteArray> fetching
        = _dishPhotos ? picturefetch::dishPhoto(address) : picturefetch::cachedPicture(address);
    try {
        co_await std::move(fetching);
    } catch (const std::exception&) {
        if (self)
            emit self->failed(address);
    }
}
