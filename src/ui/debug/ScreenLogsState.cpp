/*
 * Holds log items in one list and publishes a filtered view of it as model rows. Loading fills
 * _allItems newest first, updateDisplayLogs picks the indexes that pass the chips and the search,
 * and showRows turns the difference into row removals and inserts. Rows are therefore positions in
 * _displayed, whose values index both _allItems and _expanded, so these two must have equal length
 * whenever rows are shown. loadCurrentSession comes first and replaces the items;
 * loadStoredSession then appends to them, and a second call without a new loadCurrentSession would
 * append the file's lines again.
 */
#include "ScreenLogsState.h"

#include "DebugTools.h"
#include "LimitedConsoleOutput.h"
#include "LimitedFileOutput.h"
#include "Log.h"
#include "Logger.h"
#include "ServiceRegistry.h"
#include "TextHighlight.h"
#include "ToolsFlushbar.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <numeric>

namespace {
// These two numbers appear in the title texts and limit nothing here: changing them does not
// change how many lines are kept.
constexpr int consoleMaximum = 1000;
constexpr int fileMaximumRows = 500;

QString kindName(LogViewItem::Kind kind)
{
    switch (kind) {
    case LogViewItem::Kind::Title:
        return QStringLiteral("title");
    case LogViewItem::Kind::Request:
        return QStringLiteral("request");
    case LogViewItem::Kind::Text:
        break;
    }
    return QStringLiteral("text");
}

void toast(const QString& text)
{
    // Without a registered flushbar the message is dropped, so copying and saving work where no
    // such service exists.
    if (ServiceRegistry::instance().isRegistered<ToolsFlushbar>())
        service<ToolsFlushbar>().showMessage(text);
}
} // namespace

ScreenLogsState::ScreenLogsState(QObject* parent) : QAbstractListModel(parent) { }

int ScreenLogsState::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(_displayed.size());
}

QHash<int, QByteArray> ScreenLogsState::roleNames() const
{
    // Delegates reach the roles by these names, so renaming one here breaks the binding that uses
    // it.
    return {{KindRole, "kind"}, {DateTextRole, "dateText"}, {BodyRole, "body"}, {DateColorRole, "dateColor"},
        {BodyColorRole, "bodyColor"}, {ExpandedRole, "expanded"}, {RawTextRole, "rawText"},
        {DetailsRole, "details"}};
}

QString ScreenLogsState::bodyText(const LogViewItem& item, bool expanded) const
{
    // The cut is made on the plain text before highlighting, so it can never split a tag or an
    // entity. A match beyond the cut, or running across it, is not marked.
    const QString& text = item.kind == LogViewItem::Kind::Request ? item.url : item.displayText;
    return highlightedHtml(text.left(expanded ? expandedLength : collapsedLength), _searchText);
}

QVariant ScreenLogsState::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _displayed.size())
        return {};
    // Two steps: the row gives the item's index, and that index finds both the item and its
    // expanded flag.
    const int at = _displayed.at(index.row());
    const LogViewItem& item = _allItems.at(at);
    const bool expanded = _expanded.at(at);
    switch (role) {
    case KindRole:
        return kindName(item.kind);
    case DateTextRole:
        return item.dateText;
    case BodyRole:
        return bodyText(item, expanded);
    case DateColorRole:
        return item.color;
    case BodyColorRole:
        if (item.kind == LogViewItem::Kind::Request)
            return item.hasError() ? QColor(0xff, 0x52, 0x52) : QColor(0x64, 0xb5, 0xf6);
        return item.isOldSession ? QColor::fromRgbF(1, 1, 1, 0.6) : QColor(Qt::white);
    case ExpandedRole:
        return expanded;
    case RawTextRole:
        return item.rawText;
    case DetailsRole:
        // The structured view is built just for an expanded request; other rows answer with an
        // empty value and skip that work.
        return item.kind == LogViewItem::Kind::Request && expanded
            ? DebugTools::view(requestPayload(item), QString())
            : QVariant();
    default:
        return {};
    }
}

void ScreenLogsState::setFilterWords(const QStringList& words)
{
    // Changes the words on offer, which tapChip consults; the enabled and disabled words and the
    // rows stay as they are.
    _filterWords = words;
    emit filtersChanged();
}

void ScreenLogsState::setSearchText(const QString& text)
{
    // Kept in lower case because updateDisplayLogs compares it with lower-cased text. Going from
    // "abc" to "ABC" therefore counts as no change.
    const QString lower = text.toLower();
    if (lower == _searchText)
        return;
    _searchText = lower;
    updateDisplayLogs();
    // The rows that stay keep their delegates: their highlights are redrawn.
    if (!_displayed.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(_displayed.size()) - 1), {BodyRole});
    emit searchChanged();
}

void ScreenLogsState::loadCurrentSession()
{
    // On a new object no word is enabled yet, so all current lines show until finishLoading
    // switches on "request".
    QStringList lines;
    for (const OutputEvent& event : LoggerRegistry::consoleOutput()->getCash())
        lines.append(event.text());
    replaceItems(lines);
    updateDisplayLogs();
}

void ScreenLogsState::loadStoredSession()
{
    QStringList fileLines;
    if (LoggerRegistry::isFileOutputRegistered()) {
        try {
            // A file that cannot be read is logged and leaves fileLines empty: no old-session
            // title is added, but the loading still finishes with the end title and the filter.
            fileLines = FileSource(LimitedFileOutput::defaultPath()).readLines();
        } catch (const std::exception& error) {
            logE(QStringLiteral("ScreenLogs"), QString::fromUtf8(error.what()));
        }
    }
    appendStoredSession(fileLines);
    finishLoading();
}

void ScreenLogsState::loadLines(const QStringList& currentLines, const std::optional<QStringList>& fileLines)
{
    replaceItems(currentLines);
    if (fileLines)
        appendStoredSession(*fileLines);
    finishLoading();
}

void ScreenLogsState::replaceItems(const QStringList& currentLines)
{
    // The rows go first, so no row ever points at an item that is gone.
    showRows({});
    _allItems.clear();
    for (auto line = currentLines.crbegin(); line != currentLines.crend(); ++line)
        _allItems.append(LogViewItem::mapLogs(*line, false));
    // Expansion belongs to the items just dropped, so all flags start again as false. The rows
    // stay empty until the caller gets to updateDisplayLogs.
    _expanded = QList<bool>(_allItems.size(), false);
    emit itemsChanged();
}

void ScreenLogsState::appendStoredSession(const QStringList& fileLines)
{
    // No stored lines, no title: the current session is then followed directly by the end title.
    if (fileLines.isEmpty())
        return;
    _allItems.append(LogViewItem::title(QStringLiteral("Old session logs\nLines count[%1]\nMax Cash Size[%2]")
                                            .arg(fileLines.size())
                                            .arg(fileMaximumRows)));
    // Appending keeps the indexes already in _displayed valid. _expanded does not grow here, so
    // finishLoading must run before the new items can be shown.
    for (auto line = fileLines.crbegin(); line != fileLines.crend(); ++line)
        _allItems.append(LogViewItem::mapLogs(*line, true));
}

void ScreenLogsState::finishLoading()
{
    // The count is taken before this title joins the list and includes the old-session title: 3
    // current and 2 stored lines give 3 + 1 + 2 = 6.
    _allItems.append(LogViewItem::title(QStringLiteral("Logs End\nLines count[%1]\nMax Cash Size[%2]")
                                            .arg(_allItems.size())
                                            .arg(consoleMaximum)));
    // Growing instead of refilling keeps open the rows the user expanded before the file was read.
    _expanded.resize(_allItems.size(), false);
    const QString request = QStringLiteral("request");
    // A choice already made for this word, enabled or disabled, survives the loading.
    if (!_disabled.contains(request) && !_enabled.contains(request))
        _enabled.append(request);
    emit filtersChanged();
    emit itemsChanged();
    updateDisplayLogs();
}

void ScreenLogsState::updateDisplayLogs()
{
    QList<int> shown;
    shown.reserve(_allItems.size());
    for (int i = 0; i < _allItems.size(); ++i) {
        // Titles pass through the same tests as other items, so a filter can hide them too. Filter
        // words are stored in lower case to match this text.
        const QString text = _allItems.at(i).displayText.toLower();
        const auto contains = [&text](const QString& word) { return text.contains(word); };
        // An empty enabled list lets everything through; otherwise one matching word is enough.
        // With "request" and "error" enabled, an item containing either goes on to the next tests.
        if (!_enabled.isEmpty() && std::none_of(_enabled.begin(), _enabled.end(), contains))
            continue;
        if (std::any_of(_disabled.begin(), _disabled.end(), contains))
            continue;
        if (!_searchText.isEmpty() && !text.contains(_searchText))
            continue;
        shown.append(i);
    }
    showRows(shown);
}

void ScreenLogsState::showRows(const QList<int>& shown)
{
    // Both lists hold item indexes in ascending order. Walking them side by side, the rows that leave
    // are removed and the ones that come are inserted, run by run; the rows that stay keep their
    // delegates. A model reset instead would make the view cancel a delegate it is still creating
    // asynchronously by that delegate's old row, which after the reset may not exist any more.
    int row = 0;
    // Example: from {0, 1, 2, 5} to {2, 3, 5}, rows 0 to 1 are removed, 2 stays, 3 is inserted at
    // row 1, and 5 stays. It relies on both lists ascending without duplicates.
    qsizetype next = 0;
    while (row < _displayed.size() || next < shown.size()) {
        if (row < _displayed.size() && next < shown.size() && _displayed.at(row) == shown.at(next)) {
            ++row;
            ++next;
            continue;
        }
        // A row leaves when its index is smaller than the next wanted one: the wanted list
        // ascends, so that index cannot come later.
        const auto leaves = [&](int at) {
            return at < _displayed.size() && (next == shown.size() || _displayed.at(at) < shown.at(next));
        };
        if (leaves(row)) {
            int last = row;
            while (leaves(last + 1))
                ++last;
            beginRemoveRows({}, row, last);
            _displayed.remove(row, last - row + 1);
            endRemoveRows();
            continue;
        }
        // Here the next wanted index is missing from the rows, so the run has at least one element
        // and the loop always advances.
        qsizetype end = next;
        while (end < shown.size() && (row == _displayed.size() || shown.at(end) < _displayed.at(row)))
            ++end;
        const int count = static_cast<int>(end - next);
        beginInsertRows({}, row, row + count - 1);
        // The space is opened with zeros and filled at once, both between the begin and end calls,
        // so views never read the placeholders.
        _displayed.insert(row, count, 0);
        std::copy(shown.begin() + next, shown.begin() + end, _displayed.begin() + row);
        endInsertRows();
        row += count;
        next = end;
    }
}

QString ScreenLogsState::chipState(const QString& word) const
{
    const QString lower = word.toLower();
    if (_enabled.contains(lower))
        return QStringLiteral("enabled");
    if (_disabled.contains(lower))
        return QStringLiteral("disabled");
    return QStringLiteral("neutral");
}

void ScreenLogsState::tapChip(const QString& word)
{
    const QString lower = word.toLower();
    // A tap on an enabled or disabled chip just returns it to neutral; a neutral one becomes
    // enabled.
    if (_enabled.removeAll(lower) == 0 && _disabled.removeAll(lower) == 0) {
        const bool offered = std::any_of(_filterWords.begin(), _filterWords.end(),
            [&lower](const QString& offeredWord) { return offeredWord.toLower() == lower; });
        // A word that is not on offer enables the first offered word instead: with "Request" and
        // "Error" offered, tapping "Foo" enables "request". With nothing offered the word itself
        // is taken.
        _enabled.append(offered || _filterWords.isEmpty() ? lower : _filterWords.first().toLower());
    }
    emit filtersChanged();
    updateDisplayLogs();
}

void ScreenLogsState::longPressChip(const QString& word)
{
    const QString lower = word.toLower();
    // An enabled chip goes to neutral first; a second long press is needed to disable it.
    if (_enabled.removeAll(lower) == 0 && _disabled.removeAll(lower) == 0)
        _disabled.append(lower);
    emit filtersChanged();
    updateDisplayLogs();
}

void ScreenLogsState::toggleExpanded(int row)
{
    if (row < 0 || row >= _displayed.size())
        return;
    const int at = _displayed.at(row);
    // The flag is stored by item, not by row, so it survives filtering and searching.
    _expanded[at] = !_expanded.at(at);
    // No role list means all roles: the body, the flag and the details change together.
    emit dataChanged(index(row), index(row));
}

void ScreenLogsState::copy(int row)
{
    if (row < 0 || row >= _displayed.size())
        return;
    // The whole raw line is copied, not the shortened and highlighted body.
    QGuiApplication::clipboard()->setText(_allItems.at(_displayed.at(row)).rawText);
    toast(QStringLiteral("Скопировано"));
}

void ScreenLogsState::share(int row)
{
    if (row < 0 || row >= _displayed.size())
        return;
    // The desktop's way to hand a text on: the clipboard.
    QGuiApplication::clipboard()->setText(_allItems.at(_displayed.at(row)).rawText);
    toast(QStringLiteral("Строка скопирована в буфер обмена"));
}

QString ScreenLogsState::allText() const
{
    QString text;
    // Goes over the items, not the rows, so filters and search do not narrow the result. Titles
    // are included and the order is newest first.
    for (const LogViewItem& item : _allItems)
        text += item.rawText + QLatin1Char('\n');
    return text;
}

QString ScreenLogsState::saveAllToDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The data folder may not exist yet, and opening a file does not create its folder.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(proposedFileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(allText().toUtf8()) < 0) {
        logE(QStringLiteral("ScreenLogs"), file.errorString());
        if (ServiceRegistry::instance().isRegistered<ToolsFlushbar>())
            service<ToolsFlushbar>().showError(
                QStringLiteral("Не удалось сохранить логи: %1").arg(file.errorString()));
        return {};
    }
    toast(QStringLiteral("Saved: %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

QString ScreenLogsState::proposedFileName()
{
    // Milliseconds keep the names of successive saves apart.
    return QStringLiteral("logs-%1.txt").arg(QDateTime::currentMSecsSinceEpoch());
}
