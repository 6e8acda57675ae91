#pragma once

#include "Decimal.h"

#include <QObject>
#include <QString>

#include <optional>

namespace translations {
Q_NAMESPACE

// Every text shown to guests and staff. Each key has a built-in Russian text; the build configuration's
// "texts_model" may replace it under the key's name.
enum class AppTranslates {
    alertAccept,
    alertError,
    alertRepeat,
    authErrorTitle,
    buttonCancel,
    connectConfirmAccept,
    connectConfirmMessage,
    connectConfirmTitle,
    connectSuccessAction,
    connectSuccessMessage,
    connectSuccessTitle,
    dialogConnectButton,
    dialogConnectErrorCode,
    dialogConnectFieldHint,
    dialogConnectMessage,
    dialogConnectTitle,
    dialogPaymentMessage,
    dialogPaymentSuccessMessageAnonym,
    dialogPaymentSuccessMessageClientName,
    dialogPaymentSuccessTitle,
    dialogPaymentTitle,
    disconnectAccept,
    disconnectMessage,
    disconnectTitle,
    errorConnection,
    errorUnknown,
    orderFutureBonuses,
    orderFutureBonusesAnonym,
    orderModifiersTitle,
    orderPromotions,
    orderSummaryDiscount,
    orderSummaryName,
    orderSummaryPoints,
    orderSummaryTotal,
    orderTitle,
    pluralBonusZero,
    pluralBonusOne,
    pluralBonusTwo,
    pluralBonusFew,
    pluralBonusMany,
    pluralBonusOther,
    profileGreeting,
    recommendationsTitle,
    settingsPinAction,
    settingsPinErrorCode,
    settingsPinTitle,
    settingsPinWait,
};
Q_ENUM_NS(AppTranslates)

// The key's name, e.g. "orderTitle".
QString keyName(AppTranslates key);
std::optional<AppTranslates> keyFromName(const QString& name);
QString defaultText(AppTranslates key);

// The text to show: the build configuration's non-empty override, else the translation table's, else
// the built-in text.
QString toString(AppTranslates key);
// That text in capitals when the design asks for it.
QString toUpperCaseIfDefault(AppTranslates key);

// The form for the number by the Russian plural rules; 0, 1 and 2 take their own forms first. A number
// with a fraction takes "other" (Russian puts the counted word after a fraction in the genitive
// singular: "1,5 балла", "0,5 балла"); trailing zeros do not make a fraction (1.0 is one).
QString plural(const Decimal& number, const QString& zero, const QString& one, const QString& two,
    const QString& few, const QString& many, const QString& other);
// "Баллов", "Балл" or "Балла" for an amount of points (points may be fractional).
QString pluralBonus(const Decimal& amount);

} // namespace translations

using translations::AppTranslates;
