/*
 * Unpacks the QML list into colours and leaves the choice, with its default minimum contrast, to
 * readable::textColorOn.
 */
#include "ReadableColors.h"

#include "ReadableColor.h"

QColor ReadableColors::textColorOn(const QColor& backdrop, const QVariantList& candidates)
{
    QList<QColor> colors;
    colors.reserve(candidates.size());
    for (const QVariant& candidate : candidates)
        colors.append(candidate.value<QColor>());
    return readable::textColorOn(backdrop, colors);
}
