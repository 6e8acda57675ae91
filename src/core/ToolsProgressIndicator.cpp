/*
 * Tracks open requests as keyed entries and derives one shown flag from whether any are left. show
 * returns the key that hide needs later; both lead to update, which emits only when the flag
 * flips.
 */
#include "ToolsProgressIndicator.h"

#include "ToolsNavigator.h"

#include <QPointer>
#include <QTimer>

ToolsProgressIndicator::ToolsProgressIndicator(
    ToolsNavigator* navigator, std::chrono::milliseconds hideDelay, QObject* parent)
    : QObject(parent), _navigator(navigator), _hideDelay(hideDelay)
{
}

int ToolsProgressIndicator::show(bool isCancelable, std::function<void()> onCancel)
{
    const int key = _nextKey++;
    _entries.append({key, isCancelable, std::move(onCancel)});
    update();
    return key;
}

void ToolsProgressIndicator::hide(int key)
{
    // A show that arrives within the delay keeps the list from emptying, so back-to-back requests
    // cause no flicker.
    QTimer::singleShot(_hideDelay, this, [this, key] {
        _entries.removeIf([key](const DialogParams& p) { return p.key == key; });
        update();
    });
}

void ToolsProgressIndicator::dismissAttempt()
{
    if (_entries.isEmpty() || !_entries.first().isCancelable)
        return;
    // A copy, so the callback stays valid even if it changes _entries.
    const DialogParams oldest = _entries.first();
    hide(oldest.key);
    if (oldest.onCancel)
        oldest.onCancel();
}

void ToolsProgressIndicator::setBuilder(const QString& component)
{
    if (_builder == component)
        return;
    _builder = component;
    emit builderChanged();
}

void ToolsProgressIndicator::update()
{
    // Entries opened before there is a context are kept, and the next update that has one counts
    // them.
    if (!_navigator || !_navigator->hasContext())
        return;
    const bool shouldShow = !_entries.isEmpty();
    if (shouldShow == _shown)
        return;
    _shown = shouldShow;
    emit shownChanged();
}
