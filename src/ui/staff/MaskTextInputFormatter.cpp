#include "MaskTextInputFormatter.h"

#include <algorithm>

MaskTextInputFormatter::MaskTextInputFormatter(Filter filter, QString mask)
{
    updateMask(std::move(filter), std::move(mask));
}

TextEditingValue MaskTextInputFormatter::updateMask(Filter filter, QString mask)
{
    _mask = std::move(mask);
    _filter = std::move(filter);
    _slotCount
        = static_cast<int>(std::count_if(_mask.begin(), _mask.end(), [this](QChar c) { return isSlot(c); }));
    const QString kept = getUnmaskedText();
    clear();
    return formatEditUpdate(TextEditingValue{}, TextEditingValue::caretAtEnd(kept));
}

TextEditingValue MaskTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue)
{
    // The input reports the value it was just given back: nothing was typed.
    if (_lastResult && _lastNewValue && oldValue == *_lastResult && newValue == *_lastNewValue)
        return oldValue;
    if (oldValue.text.isEmpty())
        _unmasked.clear();
    _lastNewValue = newValue;
    _lastResult = format(oldValue, newValue);
    return *_lastResult;
}

QString MaskTextInputFormatter::getUnmaskedText() const
{
    return _unmasked.join(QString());
}

void MaskTextInputFormatter::clear()
{
    _unmasked.clear();
    _lastResult.reset();
    _lastNewValue.reset();
}

TextEditingValue MaskTextInputFormatter::format(
    const TextEditingValue& oldValue, const TextEditingValue& newValue)
{
    if (_mask.isEmpty()) {
        _unmasked.clear();
        for (QChar c : newValue.text)
            _unmasked.append(QString(c));
        return newValue;
    }

    // Where the edit happened, in mask positions: the old selection (what was replaced), moved back by
    // what was deleted before the caret.
    const int oldLength = static_cast<int>(oldValue.text.size());
    const int selectionLength = !newValue.isSelectionValid() ? oldLength
        : oldValue.isSelectionValid()                        ? oldValue.selectionEnd - oldValue.selectionStart
                                                             : 0;
    const int lengthDifference = static_cast<int>(newValue.text.size()) + selectionLength - oldLength;
    const int removedCount = lengthDifference < 0 ? -lengthDifference : 0;
    const int oldStart
        = newValue.isSelectionValid() && oldValue.isSelectionValid() ? oldValue.selectionStart : 0;
    const int replaceStart = std::max(0, oldStart - removedCount);
    const int replaceEnd
        = std::min(replaceStart + selectionLength + removedCount, static_cast<int>(_mask.size()));

    // The same place among the typed characters: how many come before it, how many it replaces.
    int unmaskedIndex = 0;
    int replacedCount = 0;
    int slotsSeen = 0;
    for (int i = 0; i < replaceEnd && slotsSeen < _unmasked.size(); ++i) {
        if (!isSlot(_mask.at(i)))
            continue;
        if (i < replaceStart)
            ++unmaskedIndex;
        else
            ++replacedCount;
        ++slotsSeen;
    }

    const QString inserted = newValue.text.mid(replaceStart, std::max(0, lengthDifference));
    const bool wasEmpty = _unmasked.isEmpty();
    _unmasked.remove(
        unmaskedIndex, std::min(replacedCount, static_cast<int>(_unmasked.size()) - unmaskedIndex));
    for (QChar c : inserted)
        _unmasked.insert(unmaskedIndex++, QString(c));
    if (wasEmpty && _unmasked.size() > 1)
        dropLeadingLiterals();

    // Lay the typed characters into the slots; the caret follows the character before it.
    QString masked;
    std::optional<int> caret;
    int consumed = 0;
    qsizetype lastSlotEnd = 0;
    for (QChar maskCharacter : _mask) {
        const bool slot = isSlot(maskCharacter);
        if (slot) {
            const QRegularExpression& expression = _filter.value(maskCharacter);
            while (consumed < _unmasked.size() && !expression.match(_unmasked.at(consumed)).hasMatch()) {
                _unmasked.removeAt(consumed);
                if (consumed < unmaskedIndex)
                    --unmaskedIndex;
            }
        }
        if (!caret && consumed == unmaskedIndex)
            caret = static_cast<int>(masked.size());
        if (consumed >= _unmasked.size())
            break;
        if (slot) {
            masked += _unmasked.at(consumed++);
            lastSlotEnd = masked.size();
        } else {
            masked += maskCharacter;
        }
    }
    masked.truncate(lastSlotEnd); // literals after the last typed character wait for the next one

    if (_unmasked.size() > _slotCount)
        _unmasked.erase(_unmasked.begin() + _slotCount, _unmasked.end());
    const int caretAt
        = std::min(caret.value_or(static_cast<int>(masked.size())), static_cast<int>(masked.size()));
    return {masked, caretAt, caretAt};
}

// A pasted text that already carries the mask's opening literals ("+7 (" of "+7 (###)") is taken
// without them.
void MaskTextInputFormatter::dropLeadingLiterals()
{
    for (QChar maskCharacter : _mask) {
        if (isSlot(maskCharacter) || _unmasked.isEmpty() || _unmasked.first() != QString(maskCharacter))
            return;
        _unmasked.removeFirst();
    }
}
