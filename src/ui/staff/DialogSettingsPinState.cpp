/*
 * Checks the settings PIN typed into a hidden input. Each edit goes through the formatter, and the
 * value it returns is kept as the old value for the next edit. The button compares that value with
 * the stored PIN and tells the shared lock the outcome. The lock, not this object, holds the wait,
 * so closing and reopening the dialog does not end it.
 */
#include "DialogSettingsPinState.h"

#include "AppTranslates.h"
#include "KeyboardFocus.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SettingsPinLock.h"

#include <QGuiApplication>

DialogSettingsPinState::DialogSettingsPinState(QObject* parent)
    : DialogRouteState(parent), _formatter({{QLatin1Char('#'), QRegularExpression(QStringLiteral("\\d"))}})
{
    _waitTicker.setInterval(1000);
    connect(&_waitTicker, &QTimer::timeout, this, &DialogSettingsPinState::followWait);
    // A dialog opened during a wait shows it from the start, without waiting for the first tick.
    followWait();
}

QString DialogSettingsPinState::waitText() const
{
    // Rounds up to whole seconds so the text does not vanish early: 1 ms left gives 1 and shows
    // "0:01", while 59001 ms gives 60 and shows "1:00".
    const qint64 seconds = (service<SettingsPinLock>().remaining().count() + 999) / 1000;
    if (seconds <= 0)
        return {};
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void DialogSettingsPinState::followWait()
{
    const bool waiting = service<SettingsPinLock>().remaining().count() > 0;
    if (waiting && !_waitTicker.isActive())
        _waitTicker.start();
    else if (!waiting)
        _waitTicker.stop();
    // Emitted on the last tick too, so the view reads the now empty text.
    emit waitChanged();
}

QVariantMap DialogSettingsPinState::onCodeEdited(const QString& text, int selectionStart, int selectionEnd)
{
    const QString before = _value.text;
    // Typing "a" after "12" gives "12" back with the cursor at 2, so the code counts as unchanged
    // and an error text stays.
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
    SettingsPinLock& lock = service<SettingsPinLock>();
    // While a wait runs nothing is compared, so waiting out the time is the only way to a next guess.
    if (lock.remaining().count() > 0) {
        followWait();
        return;
    }
    const QString pin = service<ServiceTerminals>().getSettingsPin();
    if (_value.text.size() == pinLength && _value.text == pin) {
        lock.recordSuccess();
        close(QStringLiteral("true"));
        return;
    }
    lock.recordFailure();
    // Runs after the failure is recorded, so a wait it has just started shows at once.
    followWait();
    if (isMounted())
        setErrorText(translations::toString(AppTranslates::settingsPinErrorCode));
}

void DialogSettingsPinState::onLifecycleChanged(Qt::ApplicationState state)
{
    // Active directly after Inactive asks for no focus; Active after Suspended does.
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
