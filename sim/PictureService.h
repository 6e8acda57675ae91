#pragma once

#include "Router.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Pictures for the display contexts of tests and demos, drawn on first request and kept in memory, as
// PNG or JPEG by the name's ending:
// - GET /images/greeting-N.png|jpg: a 1920 × 1080 greeting picture, its colours chosen by N;
// - GET /images/avatar[-N].png|jpg: a 256 × 256 portrait silhouette, its colours chosen by N (default 1);
// - GET /images/not-an-image.jpg: announced as a JPEG, but its body is plain text.
// Any other name is 404. Pictures may be cached by the client for a day.
class PictureService {
public:
    void registerRoutes(Router& router);

private:
    HttpReply picture(const QString& name);

    QHash<QString, QByteArray> _drawn;
};
