#pragma once

class QQuickWindow;

// Peak memory of the home screen while a guest swipes through every greeting picture (3840 × 2160) of the
// idle carousel and then every promotion banner (3000 × 3000) of an order, all in the image cache already.
// Prints one line of "key=value" pairs.
void measurePictureMemory(QQuickWindow* window, int banners, int greetings);
