#pragma once

class QQuickWindow;

// Large pictures on the home screen, all in the image cache already (so the figures are the display's,
// not the network's). Each prints one line of "key=value" pairs.

// Peak memory while a guest swipes through every greeting picture (3840 × 2160) of the idle carousel and
// then every promotion banner (3000 × 3000) of an order.
void measurePictureMemory(QQuickWindow* window, int banners, int greetings);

// Frame times (from one frame to the next, the window asked to draw continuously, as while an animation
// runs) for `seconds` after an order with `banners` new banners of 3000 × 3000 arrives, next to the same
// order again once its pictures are decoded.
void measureFramesWhilePicturesArrive(QQuickWindow* window, int banners, int seconds);
