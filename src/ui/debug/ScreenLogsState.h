#pragma once

#include "LogViewItem.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QUrl>

// The log viewer's list: the lines of this run (newest first), a title, then the log file of the
// previous runs; filtered by tag chips (enabled: an item must contain one of them; disabled: none) and
// by a free-text search whose occurrences are highlighted. Items are read once when the viewer opens.
class ScreenLogsState : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QStringList filterWords READ filterWords WRITE setFilterWords NOTIFY filtersChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY itemsChanged)
    Q_PROPERTY(QStringList enabledWords READ enabledFilters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList disabledWords READ disabledFilters NOTIFY filtersChanged)

public:
    static constexpr int collapsedLength = 200;
    static constexpr int expandedLength = 2000;

    enum Role {
        KindRole = Qt::UserRole + 1, // "text", "title" or "request"
        DateTextRole,
        BodyRole, // rich text: cut, highlighted
        DateColorRole,
        BodyColorRole,
        ExpandedRole,
        RawTextRole,
        DetailsRole, // of an expanded request: the structured view (see DebugTools::view)
    };

    explicit ScreenLogsState(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList filterWords() const { return _filterWords; }
    void setFilterWords(const QStringList& words);
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    int totalCount() const { return static_cast<int>(_allItems.size()); }

    // Opening: the buffer of this run now (newest first) ...
    Q_INVOKABLE void loadCurrentSession();
    // ... and after the first frame the log file, the end title and the "Request" filter.
    Q_INVOKABLE void loadStoredSession();
    // The same from given lines (oldest first), for tests and benchmarks.
    void loadLines(const QStringList& currentLines, const std::optional<QStringList>& fileLines);

    // "enabled", "disabled" or "neutral".
    Q_INVOKABLE QString chipState(const QString& word) const;
    Q_INVOKABLE void tapChip(const QString& word);
    Q_INVOKABLE void longPressChip(const QString& word);

    Q_INVOKABLE void toggleExpanded(int row);
    Q_INVOKABLE void copy(int row);
    Q_INVOKABLE void share(int row);
    // The raw lines of every item, one per line.
    Q_INVOKABLE QString allText() const;
    // Writes everything into the display's own data folder and returns the file's path (empty when it
    // cannot be written); the toast and the screen say where. Never a file dialog: on a kiosk the
    // platform's dialog is a way out to the desktop and its files.
    Q_INVOKABLE QString saveAllToDataFolder();
    // "logs-<milliseconds since the epoch>.txt"
    static QString proposedFileName();

    const QList<LogViewItem>& allItems() const { return _allItems; }
    const QList<int>& displayed() const { return _displayed; }
    const QStringList& enabledFilters() const { return _enabled; }
    const QStringList& disabledFilters() const { return _disabled; }

signals:
    void filtersChanged();
    void searchChanged();
    void itemsChanged();

private:
    // This run's lines (oldest first) become the items, newest first.
    void replaceItems(const QStringList& currentLines);
    void appendStoredSession(const QStringList& fileLines);
    void finishLoading();
    void updateDisplayLogs();
    // Makes the rows show these items (ascending indexes into _allItems) by row removals and inserts.
    void showRows(const QList<int>& shown);
    QString bodyText(const LogViewItem& item, bool expanded) const;

    QStringList _filterWords;
    QList<LogViewItem> _allItems;
    QList<bool> _expanded; // by index into _allItems
    QList<int> _displayed; // indexes into _allItems
    QStringList _enabled;
    QStringList _disabled;
    QString _searchText;
};
