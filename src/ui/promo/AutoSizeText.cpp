/*
 * Shrinks one-line texts to fit their width and lets grouped texts agree on the smallest size
 * among them. The setters emit inputChanged only on a real change; that signal runs refit, which
 * stores the size the text needs and reports it to the group. When the group's minimum moves, its
 * fontSizeChanged is passed on as fontChanged by every member connected to it.
 */
#include "AutoSizeText.h"

#include <QFontMetricsF>

#include <algorithm>

AutoSizeGroup::AutoSizeGroup(QObject* parent) : QObject(parent) { }

void AutoSizeGroup::setNeeded(const AutoSizeText* member, double size)
{
    _needed.insert(member, size);
    update();
}

void AutoSizeGroup::remove(const AutoSizeText* member)
{
    if (_needed.remove(member))
        update();
}

void AutoSizeGroup::update()
{
    double smallest = 0;
    // 0 stands for "no size yet", so the first entry is taken as it is: needs of 12, 10 and 11
    // give 10, and an empty hash gives 0.
    for (const double size : std::as_const(_needed))
        smallest = smallest == 0 ? size : std::min(smallest, size);
    if (smallest == _fontSize)
        return;
    _fontSize = smallest;
    emit fontSizeChanged();
}

AutoSizeText::AutoSizeText(QObject* parent) : QObject(parent)
{
    connect(this, &AutoSizeText::inputChanged, this, &AutoSizeText::refit);
}

AutoSizeText::~AutoSizeText()
{
    // The group's hash holds raw pointers, so a member has to leave before it dies. The QPointer
    // is null if the group went first.
    if (_group)
        _group->remove(this);
}

void AutoSizeText::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    emit inputChanged();
}

void AutoSizeText::setTextStyle(const TextStyle& style)
{
    if (style == _style)
        return;
    _style = style;
    emit inputChanged();
}

void AutoSizeText::setMaxFontSize(double size)
{
    if (size == _maxFontSize)
        return;
    _maxFontSize = size;
    emit inputChanged();
}

void AutoSizeText::setMinFontSize(double size)
{
    if (size == _minFontSize)
        return;
    _minFontSize = size;
    emit inputChanged();
}

void AutoSizeText::setAvailableWidth(double width)
{
    if (width == _availableWidth)
        return;
    _availableWidth = width;
    emit inputChanged();
}

void AutoSizeText::setGroup(AutoSizeGroup* group)
{
    if (group == _group)
        return;
    if (_group) {
        _group->remove(this);
        // Without this the old group's size changes would still be announced as changes of this
        // text's font.
        disconnect(_group, nullptr, this, nullptr);
    }
    _group = group;
    if (_group)
        connect(_group, &AutoSizeGroup::fontSizeChanged, this, &AutoSizeText::fontChanged);
    // Runs refit, which enters this text's need in the new group.
    emit inputChanged();
}

double AutoSizeText::fontSize() const
{
    return _group && _group->fontSize() > 0 ? _group->fontSize() : _neededFontSize;
}

QFont AutoSizeText::font() const
{
    return _style.withFontSize(fontSize()).font();
}

double AutoSizeText::fittedSize(
    const QString& text, const TextStyle& style, double maxSize, double minSize, double width)
{
    // With 12 and 10 this measures 12, then 11, and falls back to 10 without measuring it.
    for (double size = maxSize; size > minSize; size -= 1) {
        if (QFontMetricsF(style.withFontSize(size).font()).horizontalAdvance(text) <= width)
            return size;
    }
    return minSize;
}

void AutoSizeText::refit()
{
    // Nothing to measure until QML has given the text its room.
    if (_availableWidth <= 0) {
        // A need left over from an earlier width would keep holding the other members down.
        if (_group)
            _group->remove(this);
        return;
    }
    _neededFontSize = fittedSize(_text, _style, _maxFontSize, _minFontSize, _availableWidth);
    if (_group)
        _group->setNeeded(this, _neededFontSize);
    // The group signals only when its minimum moves, so this covers a text without a group and a
    // neededFontSize that changed alone.
    emit fontChanged();
}
