#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The arithmetic of the idle carousel's unbounded page view (page k shows image k modulo the number of
// images) and the record of greeting images that fail to show.
class IdleCarouselModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The period of the automatic turn and the length of its page animation.
    Q_PROPERTY(int turnInterval READ turnInterval CONSTANT)
    Q_PROPERTY(int turnDuration READ turnDuration CONSTANT)

public:
    static constexpr std::chrono::milliseconds turnIntervalTime{6000};
    static constexpr std::chrono::milliseconds turnDurationTime{500};

    using QObject::QObject;

    int turnInterval() const { return int(turnIntervalTime.count()); }
    int turnDuration() const { return int(turnDurationTime.count()); }

    // The image shown at a page position: the position rounded (a fraction above one half goes up) and
    // reduced modulo the number of images; 0 without images.
    Q_INVOKABLE static int indexForPosition(double position, int count);
    // Where an automatic turn starts: the whole page under the position, brought back into the first
    // round (modulo the number of images) once it has run past the number of images. The turn animates
    // from there to the next page.
    Q_INVOKABLE static int turnStartPage(double position, int count);
    // Records a greeting image that failed to show (once for the run; later contexts leave it out) and
    // logs "<prefix><address>" with the error. False when it was recorded already.
    Q_INVOKABLE static bool recordBrokenImage(
        const QString& prefix, const QString& url, const QString& error);
};
