/*
 * Keeps the process-wide table of faces per design family and builds each QFont from it. add fills
 * the table and mirrors it into Qt's font substitutions, while fontFor ranks the faces by width
 * through familiesFor. A face has to be added before fontFor runs to be considered.
 */
#include "BrandFontFaces.h"

#include "TextStyle.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace {
QHash<QString, QList<BrandFontFaces::Face>>& faces()
{
    static QHash<QString, QList<BrandFontFaces::Face>> registered;
    return registered;
}
} // namespace

void BrandFontFaces::add(const QString& designFamily, const Face& face)
{
    QList<Face>& list = faces()[designFamily];
    const bool known
        = std::any_of(list.cbegin(), list.cend(), [&](const Face& f) { return f.family == face.family; });
    if (!known)
        list.append(face);
    if (designFamily == face.family)
        return;
    QStringList substitutes;
    for (const Face& f : std::as_const(list))
        substitutes.append(f.family);
    // insertSubstitutions extends an existing list, so the old one is removed first and the order
    // stays that of registration.
    QFont::removeSubstitutions(designFamily);
    QFont::insertSubstitutions(designFamily, substitutes);
}

QStringList BrandFontFaces::familiesFor(const QString& designFamily, int width)
{
    QList<Face> list = faces().value(designFamily);
    // Equally distant faces keep their registration order: for width 90, faces of 80 and 100 tie.
    std::stable_sort(list.begin(), list.end(), [width](const Face& a, const Face& b) {
        return std::abs(a.width - width) < std::abs(b.width - width);
    });
    QStringList families;
    for (const Face& face : std::as_const(list))
        families.append(face.family);
    return families;
}

QFont BrandFontFaces::fontFor(const TextStyle& style)
{
    const int stretch = style.qtStretch();
    // AnyStretch is 0; taken as a width it would favour the narrowest face.
    const int width = stretch == QFont::AnyStretch ? 100 : stretch;
    QStringList families;
    for (const QString& name : QStringList{style.fontFamily()} + style.fontFamilyFallback()) {
        QStringList candidates = familiesFor(name, width);
        // The plain name comes last, so a family without registered faces is still tried.
        candidates.append(name);
        for (const QString& family : std::as_const(candidates)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    QFont font;
    font.setFamilies(families);
    // QFont needs a pixel size above zero, so smaller results are raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.pixelSize()))));
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacingPixels());
    font.setWeight(static_cast<QFont::Weight>(style.qtWeight()));
    font.setStretch(stretch);
    return font;
}

void BrandFontFaces::clear()
{
    for (auto it = faces().cbegin(); it != faces().cend(); ++it)
        QFont::removeSubstitutions(it.key());
    faces().clear();
}
