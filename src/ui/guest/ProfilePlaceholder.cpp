/*
 * Decides between the design's neutral picture and the default silhouette; the three-argument form
 * only adds the debug menu's address.
 */
#include "ProfilePlaceholder.h"

#include "DesignPicture.h"

namespace {
bool present(const QVariant& value)
{
    // The type check makes a number or an object count as absent, just as undefined does.
    return value.isValid() && !value.isNull() && value.typeId() == QMetaType::QString;
}
} // namespace

QVariantMap ProfilePlaceholder::choose(const QVariant& female, const QVariant& male, const QVariant& neutral)
{
    return choose(female, male, neutral, DesignPicture::debugConfigAddress());
}

QVariantMap ProfilePlaceholder::choose(
    const QVariant& female, const QVariant& male, const QVariant& neutral, const QString& configAddress)
{
    if (!present(female) && !present(male) && !present(neutral))
        return {{QStringLiteral("source"), defaultAsset}, {QStringLiteral("tinted"), true}};
    // With only a female or male text, the default asset is shown untinted and as a full resource
    // address.
    const QString source = present(neutral) ? DesignPicture::sourceFor(neutral.toString(), configAddress)
                                            : QStringLiteral("qrc:/") + defaultAsset;
    return {{QStringLiteral("source"), source}, {QStringLiteral("tinted"), false}};
}
