#pragma once

#include "Router.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Pictures of the promotions bar for the display contexts of tests and demos, drawn on first request
// and kept in memory:
// - GET /images/dishes/dish-N.jpg: a 600 × 600 dish photo (JPEG): a plate on a plain background whose
//   colour, chosen by N, fills the whole bottom row;
// - GET /images/dishes/corners.png: 40 × 30 PNG, bottom-left pixel #FF0000, bottom-right #FFFFFF, top
//   corners #00FF00 (left) and #0000FF (right), all opaque;
// - GET /images/dishes/corners.jpg: 64 × 48 JPEG, left half #FF0000, right half #FFFFFF (corner colours
//   survive the compression within a few steps);
// - GET /images/dishes/transparent.png: 40 × 30 PNG, left half fully transparent, right half #0000FF at
//   alpha 128;
// - GET /images/dishes/not-an-image.png: announced as a PNG, its body is plain text;
// - GET /images/promos/promo-N.jpg: a 1000 × 1000 promotion banner (JPEG), colours chosen by N;
// - GET /images/moved/NAME: 302 to /images/dishes/NAME (a relative address), or to the address in the
//   query's "to" when there is one; /images/moved/loop.png redirects to itself without end.
// Any other name is 404.
class DishPictureService {
public:
    void registerRoutes(Router& router);

private:
    HttpReply picture(const QString& folder, const QString& name);
    static HttpReply moved(const HttpRequest& request, const QString& name);

    QHash<QString, QByteArray> _drawn;
};
