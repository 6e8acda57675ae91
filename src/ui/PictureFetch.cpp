/*
 * Both coroutines get a file with its bytes from a registry service and pass on the bytes alone.
 * An exception from the service goes through the co_await to the caller.
 */
#include "PictureFetch.h"

#include "ImageCacheManager.h"
#include "ServiceDishImages.h"
#include "ServiceRegistry.h"

namespace picturefetch {

QCoro::Task<QByteArray> cachedPicture(QString url)
{
    ImageCacheManager::CachedFile file
        = co_await service<ImageCacheManager>().getFile(std::move(url), PlainHttpHeaders());
    co_return std::move(file.bytes);
}

QCoro::Task<QByteArray> dishPhoto(QString url)
{
    ServiceDishImages::FileResponse file = co_await service<ServiceDishImages>().getImageFile(std::move(url));
    co_return std::move(file.bytes);
}

} // namespace picturefetch
