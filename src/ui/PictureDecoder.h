#pragma once

#include <QByteArray>
#include <QColor>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Pictures are decoded on a small pool of threads of their own, never on the GUI thread: a banner of
// 3000 × 3000 takes tens of milliseconds to decode, several frames' worth. Each call returns at once;
// its future finishes on a pool thread (a coroutine awaiting it resumes on its own thread).
namespace picturedecoder {

struct Decoded {
    QImage image;
    // Why there is no image; empty when there is one.
    QString error;
};

// The picture scaled down (never up) while decoding so that it still covers `requested`; a requested
// side of 0 leaves that side to the aspect ratio, and a requested size of 0 × 0 keeps the natural size.
// Vector pictures are drawn at the requested size.
QFuture<Decoded> decode(QByteArray bytes, QSize requested);

// The colour of the bottom-left (`left`) or bottom-right pixel of the picture; none when it is no image.
QFuture<std::optional<QColor>> bottomCornerColour(QByteArray bytes, bool left);

} // namespace picturedecoder
