#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QQuickImageProvider>

#include <functional>

// Network pictures for the views, fetched through the application's image cache on disk:
// "image://<provider id>/<percent-encoded address>". The provider decodes what its fetch delivers (at
// most as large as the view asks for, covering it), or ends in an error the view shows as a failed
// image. The fetch runs on the GUI thread, where the services live; the decoding never does.
class CachedImageProvider : public QQuickAsyncImageProvider {
public:
    // The encoded picture of an address; throws when there is none.
    using Fetch = std::function<QCoro::Task<QByteArray>(QString url)>;

    explicit CachedImageProvider(Fetch fetch);

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // The image source of an address through the provider registered under that id.
    static QString sourceFor(const QString& providerId, const QString& url);

private:
    Fetch _fetch;
};
