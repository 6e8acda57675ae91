/*
 * Builds the standard alert and carries one showing of it from opening to pop result. Both show()
 * overloads end in present(), which pairs a WidgetAlertState with a dialog route, waits for the
 * route's future, and then disposes the state and returns the result. The state belongs to the
 * coroutine until the route closes; after that the event loop deletes it.
 */
#include "WidgetAlert.h"

#include "AppTranslates.h"
#include "Log.h"
#include "WidgetAlertState.h"
#include "WidgetGeneralDialog.h"

#include <QCoroFuture>

#include <memory>

using namespace std::chrono_literals;

WidgetAlert::WidgetAlert(QString title, WidgetAlertOptions options)
    : _title(std::move(title)), _options(std::move(options))
{
    logE(QStringLiteral("WidgetAlert: Создано окно ошибки. title[%1] message[%2] debugMessage[%3]")
             .arg(_title.isEmpty() ? QStringLiteral("null") : _title,
                 _options.message.value_or(QStringLiteral("null")), _options.debugMessage));
}

WidgetAlert WidgetAlert::errorRetry(QString debugMessage, std::function<void()> action)
{
    using translations::AppTranslates;
    return WidgetAlert(translations::toString(AppTranslates::errorUnknown),
        {.debugMessage = std::move(debugMessage),
            .buttonText = translations::toString(AppTranslates::alertRepeat),
            .onButtonTap = std::move(action),
            .isError = true,
            .autoTapButtonAfter = 10s});
}

QCoro::Task<QVariant> WidgetAlert::show(bool isCancelable) const
{
    return show(isCancelable, QStringLiteral("alert"));
}

QCoro::Task<QVariant> WidgetAlert::show(bool isCancelable, QString name) const
{
    // The coroutine keeps its own copy: the alert it was called on may be a temporary.
    return present(*this, isCancelable, std::move(name));
}

bool WidgetAlert::isConfirmed(const QVariant& result)
{
    // The type check matters: a boolean true also converts to the text "true", so without it a
    // cancel tap would count as a confirmation.
    return result.typeId() == QMetaType::QString && result.toString() == u"true";
}

QCoro::Task<QVariant> WidgetAlert::present(WidgetAlert alert, bool isCancelable, QString name)
{
    // Made before the dialog opens, because the view properties carry a pointer to it.
    auto state = std::make_unique<WidgetAlertState>(std::move(alert));
    WidgetGeneralDialog::Opened opened = WidgetGeneralDialog::open(
        QStringLiteral("WidgetAlert"), state->viewProperties(), name, isCancelable);
    // Id 0 means nothing was opened: no countdown starts, and the ready, empty result lets the
    // coroutine run straight on to the cleanup.
    if (opened.routeId != 0)
        state->mount(opened.routeId);
    const QVariant result = co_await opened.result;
    state->dispose();
    // The view may still fade out while reading the state: let it go once the event loop turns.
    state.release()->deleteLater();
    co_return result;
}
