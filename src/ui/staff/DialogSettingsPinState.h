#pragma once

#include "DialogRouteState.h"
#include "MaskTextInputFormatter.h"

#include <QTimer>
#include <QVariantMap>

#include <optional>

// The settings PIN dialog's state. The staff member types into a hidden input whose every edit passes
// the formatter (at most four digits); the dialog draws one dot per digit (never the digits: the guest
// stands behind the staff member) and the underlines from `code`. The button closes the dialog with the
// text "true" when the code is the settings PIN, otherwise shows the wrong-PIN text and keeps the
// digits. After five wrong PINs in a row every try waits (SettingsPinLock); the dialog shows how long
// and checks nothing until the wait is over.
class DialogSettingsPinState : public DialogRouteState {
    Q_OBJECT
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    // The wrong-PIN text, empty while none is shown.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The wait before the next try as "m:ss"; empty while a PIN may be checked.
    Q_PROPERTY(QString waitText READ waitText NOTIFY waitChanged)

public:
    static constexpr int pinLength = 4;

    explicit DialogSettingsPinState(QObject* parent = nullptr);

    QString code() const { return _value.text; }
    QString errorText() const { return _errorText; }
    QString waitText() const;

    // The hidden input was edited to this text and selection: returns what it must show, as
    // {"text", "cursor"}. A change of the code clears the wrong-PIN text.
    Q_INVOKABLE QVariantMap onCodeEdited(const QString& text, int selectionStart, int selectionEnd);
    // The caret or selection moved without an edit.
    Q_INVOKABLE void onSelectionMoved(const QString& text, int selectionStart, int selectionEnd);
    Q_INVOKABLE void onButtonTap();
    // The application's lifecycle state changed: back in the foreground, the hidden input takes the
    // focus again (not when it only was inactive for a moment).
    void onLifecycleChanged(Qt::ApplicationState state);

signals:
    void codeChanged();
    void errorTextChanged();
    void waitChanged();
    // The view gives the hidden input the focus again after this many milliseconds, so a keyboard opens.
    void refocusRequested(int delayMs);

protected:
    void onMounted() override;

private:
    void setErrorText(const QString& text);
    // Shows the wait while one runs, ticking once a second.
    void followWait();

    MaskTextInputFormatter _formatter;
    TextEditingValue _value = TextEditingValue::caretAtEnd(QString());
    QString _errorText;
    std::optional<Qt::ApplicationState> _lastLifecycleState;
    QTimer _waitTicker;
};
