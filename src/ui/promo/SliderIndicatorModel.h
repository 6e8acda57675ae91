#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What WidgetSliderIndicator draws for a number of pages and the current one: "none", "dots" or
// "counter", and the counter's text ("3 / 7").
class SliderIndicatorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)

public:
    using QObject::QObject;

    int count() const { return _count; }
    void setCount(int count);
    int currentIndex() const { return _currentIndex; }
    void setCurrentIndex(int currentIndex);
    QString kind() const;
    QString counterText() const;

signals:
    void changed();

private:
    int _count = 0;
    int _currentIndex = 0;
};
