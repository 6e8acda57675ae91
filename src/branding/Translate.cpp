/*
 * Offers the texts to QML as maps that are built afresh on each read from the AppTranslates enum.
 * init waits for the translation table, then passes each design update on as textsChanged, which
 * makes QML bindings read the maps again.
 */
#include "Translate.h"

#include "AppTranslates.h"
#include "Events.h"
#include "Log.h"
#include "ServiceRegistry.h"
#include "TranslatorService.h"

#include <QMetaEnum>

namespace {
// Walks the enum's meta data, so a new enumerator appears in both maps without a change here; the
// enumerator's name is the map key.
template <class Text>
QVariantMap allTexts(Text text)
{
    QVariantMap map;
    const QMetaEnum keys = QMetaEnum::fromType<AppTranslates>();
    for (int i = 0; i < keys.keyCount(); ++i)
        map.insert(QString::fromLatin1(keys.key(i)), text(static_cast<AppTranslates>(keys.value(i))));
    return map;
}
} // namespace

Translate::Translate(QObject* parent) : QObject(parent) { }

QCoro::Task<> Translate::init()
{
    // An exception from the read leaves init before the subscription, and design updates are then
    // not followed.
    co_await service<TranslatorService>().readTranslate();
    _designSubscription = service<ToolsEventBus>().subscribe<EventDesignUpdate>(
        [this](const EventDesignUpdate&) { emit textsChanged(); });
}

std::optional<QString> Translate::getTranslate(const QString& key) const
{
    const auto it = _texts.constFind(key);
    return it == _texts.cend() ? std::nullopt : std::optional(*it);
}

QVariantMap Translate::texts() const
{
    return allTexts([](AppTranslates key) { return translations::toString(key); });
}

QVariantMap Translate::upperTexts() const
{
    return allTexts([](AppTranslates key) { return translations::toUpperCaseIfDefault(key); });
}

QString Translate::pluralBonus(const QString& amount) const
{
    if (const std::optional<Decimal> number = Decimal::tryParse(amount))
        return translations::pluralBonus(*number);
    logW(QStringLiteral("not a number amount[%1]").arg(amount));
    return translations::toString(AppTranslates::pluralBonusOther);
}
