#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The readable-colour helper for QML (the singleton "ReadableColors"): texts whose preset colour may be
// too faint on their backdrop, such as the loyalty tiles' numbers and the carousels' page counter.
class ReadableColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The first of the text colours (in order of preference) with a contrast of at least 4.5:1 on the
    // backdrop, whatever lies behind a translucent one; the most readable of them when none reaches it.
    Q_INVOKABLE static QColor textColorOn(const QColor& backdrop, const QVariantList& candidates);
};
