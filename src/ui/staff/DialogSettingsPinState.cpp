#include "DialogSettingsPinState.h"

#include "AppTranslates.h"
#include "KeyboardFocus.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"

#include <QGuiApplication>

DialogSettingsPinState::DialogSettingsPinState(QObject* parent)
    : DialogRouteState(parent), _formatter({{QLatin1Char('#'), QRegularExpression(QStringLiteral("\\d"))}})
{
}

QVariantMap DialogSettingsPinState::onCodeEdited(const QString& text, int selectionStart, int selectionEnd)
{
    const QString before = _value.text;
    _value = _formatter.formatEditUpdate(_value, {text, selectionStart, selectionEnd});
    if (_value.text != before) {
        emit codeChanged();
        setErrorText(QString());
    }
    return {{QStringLiteral("text"), _value.text}, {QStringLiteral("cursor"), _value.selectionEnd}};
}

void DialogSettingsPinState::onSelectionMoved(const QString& text, int selectionStart, int selectionEnd)
{
    // Mid-edit the input reports its new caret before its edit: that text is not the code yet.
    if (text == _value.text)
        _value = {text, selectionStart, selectionEnd};
}

void DialogSettingsPinState::onButtonTap()
{
    clearKeyboardFocus();
    const QString pin = service<ServiceTerminals>().getSettingsPin();
    if (_value.text.size() == pinLength && _value.text == pin) {
        close(QStringLiteral("true"));
        return;
    }
    if (isMounted())
        setErrorText(translations::toString(AppTranslates::settingsPinErrorCode));
}

void DialogSettingsPinState::onLifecycleChanged(Qt::ApplicationState state)
{
    if (_lastLifecycleState == Qt::ApplicationInactive && state == Qt::ApplicationActive)
        return;
    if (isMounted() && state == Qt::ApplicationActive)
        emit refocusRequested(10);
    _lastLifecycleState = state;
}

void DialogSettingsPinState::onMounted()
{
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &DialogSettingsPinState::onLifecycleChanged);
    }
}

void DialogSettingsPinState::setErrorText(const QString& text)
{
    if (text == _errorText)
        return;
    _errorText = text;
    emit errorTextChanged();
}
