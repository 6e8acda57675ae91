#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The text of an input with its selection, as an input reports it before and after an edit. A
// selection with a negative end is invalid (the input had no caret); start == end is a caret.
struct TextEditingValue {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;

    bool isSelectionValid() const { return selectionStart >= 0 && selectionEnd >= 0; }
    // The text with the caret at its end.
    static TextEditingValue caretAtEnd(const QString& text)
    {
        return {text, int(text.size()), int(text.size())};
    }
    bool operator==(const TextEditingValue&) const = default;
};

// Keeps what is typed into an input to a mask. Every mask character that is a key of the filter is a
// slot for one typed character matching that key's expression; the other mask characters are literals
// the formatter writes itself. Typed characters that match no slot are dropped, characters beyond the
// last slot are cut off, and a pasted text that already carries the mask's leading literals is taken
// without them. The PIN input uses the mask "####" with "#" meaning one digit.
class MaskTextInputFormatter {
public:
    using Filter = QHash<QChar, QRegularExpression>;

    static constexpr auto defaultMask = "####";

    explicit MaskTextInputFormatter(Filter filter, QString mask = QString::fromLatin1(defaultMask));

    // Takes a new filter (and mask) and formats the characters kept so far again; returns the result.
    TextEditingValue updateMask(Filter filter, QString mask = QString::fromLatin1(defaultMask));
    // The value an input should show after the edit from `oldValue` to `newValue`.
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue);
    // The typed characters without the literals.
    QString getUnmaskedText() const;
    void clear();

private:
    TextEditingValue format(const TextEditingValue& oldValue, const TextEditingValue& newValue);
    bool isSlot(QChar maskCharacter) const { return _filter.contains(maskCharacter); }
    void dropLeadingLiterals();

    QString _mask;
    Filter _filter;
    int _slotCount = 0;
    QStringList _unmasked; // one typed character per entry
    std::optional<TextEditingValue> _lastResult;
    std::optional<TextEditingValue> _lastNewValue;
};
