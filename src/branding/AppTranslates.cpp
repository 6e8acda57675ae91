/*
 * Finds the text to show for a key and chooses the word form that goes with a number. The enum's
 * meta-object turns a key into its name, and both the build configuration and the translation
 * table are asked for that name; the built-in Russian text closes the chain. pluralBonus sends its
 * six forms through the same lookup before plural picks one. Nothing is cached here, so each
 * lookup goes to the registered services again.
 */
#include "AppTranslates.h"

#include "DesignSwitch.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"
#include "Translate.h"

#include <QMetaEnum>

namespace translations {

namespace {
// U+00A0 joins two words so that a line cannot break between them; U+2028 breaks the line without
// ending the paragraph.
const QChar noBreakSpace(0x00A0);
const QChar lineSeparator(0x2028);
} // namespace

// The enumerator's spelling is the lookup key outside the program, so renaming one also changes
// the name under which its overrides are found.
QString keyName(AppTranslates key)
{
    return QString::fromLatin1(QMetaEnum::fromType<AppTranslates>().valueToKey(static_cast<int>(key)));
}

std::optional<AppTranslates> keyFromName(const QString& name)
{
    // ok tells a real value from a failure, because keyToValue returns -1 for an unknown name.
    bool ok = false;
    const int value = QMetaEnum::fromType<AppTranslates>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? std::optional(static_cast<AppTranslates>(value)) : std::nullopt;
}

QString defaultText(AppTranslates key)
{
    // There is no default branch, so a compiler that checks enum switches can point out a key
    // without a text. A value outside the enum ends in the empty string after the switch.
    // Placeholders such as %s are returned unfilled.
    switch (key) {
    case AppTranslates::alertAccept:
        return QStringLiteral("Понятно");
    case AppTranslates::alertError:
        return QStringLiteral("Ошибка");
    case AppTranslates::alertRepeat:
        return QStringLiteral("Повторить");
    case AppTranslates::authErrorTitle:
        return QStringLiteral("Не удалось войти в аккаунт");
    case AppTranslates::buttonCancel:
        return QStringLiteral("Отмена");
    case AppTranslates::connectConfirmAccept:
        return QStringLiteral("Да, подключить");
    case AppTranslates::connectConfirmMessage:
        return QStringLiteral("Вы хотите подключить терминал в") + noBreakSpace
            + QStringLiteral("ресторане %s?");
    case AppTranslates::connectConfirmTitle:
        return QStringLiteral("Подключение");
    case AppTranslates::connectSuccessAction:
        return QStringLiteral("Отвязать терминал");
    case AppTranslates::connectSuccessMessage:
        return QStringLiteral("Терминал №%s") + lineSeparator + QStringLiteral("в ресторане %s");
    case AppTranslates::connectSuccessTitle:
        return QStringLiteral("Вы подключены\nк") + noBreakSpace + QStringLiteral("терминалу");
    case AppTranslates::dialogConnectButton:
        return QStringLiteral("Принять");
    case AppTranslates::dialogConnectErrorCode:
        return QStringLiteral("Неверный код");
    case AppTranslates::dialogConnectFieldHint:
        return QStringLiteral("Код");
    case AppTranslates::dialogConnectMessage:
        return QStringLiteral("Введите код, либо воспользуйтесь\nсканером QR–кода");
    case AppTranslates::dialogConnectTitle:
        return QStringLiteral("Подключить") + lineSeparator + QStringLiteral("терминал");
    case AppTranslates::dialogPaymentMessage:
        return QStringLiteral("Пожалуйста, оплатите заказ");
    case AppTranslates::dialogPaymentSuccessMessageAnonym:
        return QStringLiteral("Спасибо за заказ!");
    case AppTranslates::dialogPaymentSuccessMessageClientName:
        return QStringLiteral("%s, вам начислено");
    case AppTranslates::dialogPaymentSuccessTitle:
        return QStringLiteral("Заказ оплачен");
    case AppTranslates::dialogPaymentTitle:
        return QStringLiteral("Оплата заказа");
    case AppTranslates::disconnectAccept:
        return QStringLiteral("Да, отключить");
    case AppTranslates::disconnectMessage:
        return QStringLiteral("Вы хотите отключить терминал в ресторане %s");
    case AppTranslates::disconnectTitle:
        return QStringLiteral("Отвязать терминал");
    case AppTranslates::errorConnection:
        return QStringLiteral("Не удалось подключиться к интернету");
    case AppTranslates::errorUnknown:
        return QStringLiteral("Что-то пошло не так");
    case AppTranslates::orderFutureBonuses:
        return QStringLiteral("Начислится баллов");
    case AppTranslates::orderFutureBonusesAnonym:
        return QStringLiteral("Вы могли бы накопить");
    case AppTranslates::orderModifiersTitle:
        return QStringLiteral("Добавки");
    case AppTranslates::orderPromotions:
        return QStringLiteral("Акций сработало");
    case AppTranslates::orderSummaryDiscount:
        return QStringLiteral("Скидка по акциям");
    case AppTranslates::orderSummaryName:
        return QStringLiteral("Сумма заказа");
    case AppTranslates::orderSummaryPoints:
        return QStringLiteral("Спишется баллов");
    case AppTranslates::orderSummaryTotal:
        return QStringLiteral("Итого");
    case AppTranslates::orderTitle:
        return QStringLiteral("Заказ");
    case AppTranslates::pluralBonusZero:
        return QStringLiteral("Баллов");
    case AppTranslates::pluralBonusOne:
        return QStringLiteral("Балл");
    case AppTranslates::pluralBonusTwo:
        return QStringLiteral("Балла");
    case AppTranslates::pluralBonusFew:
        return QStringLiteral("Балла");
    case AppTranslates::pluralBonusMany:
        return QStringLiteral("Баллов");
    case AppTranslates::pluralBonusOther: // fractions: "1,5 балла"
        return QStringLiteral("Балла");
    case AppTranslates::profileGreeting:
        return QStringLiteral("Привет,");
    case AppTranslates::recommendationsTitle:
        return QStringLiteral("Рекомендуем\nпопробовать");
    case AppTranslates::settingsPinAction:
        return QStringLiteral("Принять");
    case AppTranslates::settingsPinErrorCode:
        return QStringLiteral("Неверный код");
    case AppTranslates::settingsPinTitle:
        return QStringLiteral("Введите пинкод");
    case AppTranslates::settingsPinWait:
        return QStringLiteral("Повтор через %s");
    }
    return {};
}

QString toString(AppTranslates key)
{
    const QString name = keyName(key);
    // An empty override counts as absent and falls through, whereas a table entry is returned even
    // when its text is empty.
    if (const auto fromConfig = service<ServiceOrvaneBuildConfig>().getBuildConfig().getTranslate(name);
        fromConfig && !fromConfig->isEmpty())
        return *fromConfig;
    if (const auto fromTable = service<Translate>().getTranslate(name))
        return *fromTable;
    return defaultText(key);
}

QString toUpperCaseIfDefault(AppTranslates key)
{
    // The leading :: selects the global function for plain text, not this one for keys.
    return ::toUpperCaseIfDefault(toString(key));
}

QString plural(const Decimal& number, const QString& zero, const QString& one, const QString& two,
    const QString& few, const QString& many, const QString& other)
{
    // The order of the checks decides: 0, 1 and 2 are exact matches, so 2 takes two while 22 takes
    // few, and fractions leave before digits are examined.
    if (number.isZero())
        return zero;
    if (number == 1)
        return one;
    if (number == 2)
        return two;
    if (!number.isInteger())
        return other;
    // The sign goes first because "-1" would otherwise read as -1, whose remainder by 10 is -1 and
    // matches neither rule below. Only two characters are converted, so a long number cannot
    // overflow the int.
    const QString digits = (number.sign() < 0 ? -number : number).toString();
    const int lastTwo = digits.right(2).toInt();
    const int lastDigit = lastTwo % 10;
    // 21 and 101 end in 1 and take one, but 11 and 111 are excluded and go on to many.
    if (lastDigit == 1 && lastTwo != 11)
        return one;
    // 22 and 104 take few; 12 to 14 and 112 to 114 do not, and fall through to many, as do 5 and
    // 20.
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

QString pluralBonus(const Decimal& amount)
{
    // With the built-in texts 21 gives "Балл", 3 "Балла", 5 "Баллов" and 1.5 "Балла".
    return plural(amount, toString(AppTranslates::pluralBonusZero), toString(AppTranslates::pluralBonusOne),
        toString(AppTranslates::pluralBonusTwo), toString(AppTranslates::pluralBonusFew),
        toString(AppTranslates::pluralBonusMany), toString(AppTranslates::pluralBonusOther));
}

} // namespace translations
