#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

// What an alert shows besides its title, and what its buttons do. Every member has an initializer, so a
// caller names only what it sets: {.isError = true}.
struct WidgetAlertOptions {
    std::optional<QString> message{}; // body text; none without
    QString debugMessage{}; // technical detail, shown when not empty
    std::optional<QString> buttonText{}; // main button; the "alertAccept" text without
    std::function<void()> onButtonTap{}; // runs after the main button closed the alert
    std::optional<QString> onButtonTapResult{}; // the pop result of the main button
    bool isError = false; // adds the "alertError" label
    std::optional<QString> secondaryButtonText{}; // adds a button that closes without result
    // Taps the main button by itself after these whole seconds, unless the alert was closed before.
    std::optional<std::chrono::milliseconds> autoTapButtonAfter{};
};

// The standard alert. Creating one writes an error-level line, confirmations included, so the log tells
// every message the staff saw.
//
// The pop result that show() completes with: `onButtonTapResult` for the main button; none for the
// secondary button, the back action and the silent dismissal once the link works; the boolean true for
// the close icon and a tap beside the panel of a cancelable alert. Callers compare it with the text
// "true", so only a main button whose result is "true" confirms.
class WidgetAlert {
public:
    explicit WidgetAlert(QString title, WidgetAlertOptions options = {});

    // The retry alert: "errorUnknown" title, "alertRepeat" button running the action, error label, the
    // debug text, and the automatic tap after 10 seconds.
    static WidgetAlert errorRetry(QString debugMessage, std::function<void()> action);

    // Opens the alert over the current screen as the route "alert"; completes with its pop result (see
    // above).
    QCoro::Task<QVariant> show(bool isCancelable = true) const;
    // The same under another route name: a dialog whose content is an alert ("status").
    QCoro::Task<QVariant> show(bool isCancelable, QString name) const;

    // Whether a pop result confirms: the text "true" only, never the boolean true of a cancel tap.
    static bool isConfirmed(const QVariant& result);

    const QString& title() const { return _title; }
    const WidgetAlertOptions& options() const { return _options; }

private:
    static QCoro::Task<QVariant> present(WidgetAlert alert, bool isCancelable, QString name);

    QString _title;
    WidgetAlertOptions _options;
};
