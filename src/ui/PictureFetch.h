#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// The two ways a view's network picture is fetched, shared by the image providers that decode them and
// by PicturePrefetch, which only fills the disk cache ahead of time.
namespace picturefetch {

// Through the application's image cache on disk.
QCoro::Task<QByteArray> cachedPicture(QString url);
// Through the dish image service, which samples the photo's side colour on the way.
QCoro::Task<QByteArray> dishPhoto(QString url);

} // namespace picturefetch
