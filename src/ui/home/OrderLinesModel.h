#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

// The order panel's lines as a list model (role "line": one line map of OrderPanelModel). A new set of
// lines changes the rows in place: lines that stay keep their rows, and so the list keeps their
// delegates; new lines are inserted and lines that went are removed where they are; a line that changed
// at its place gets dataChanged. The list never sees a reset, so a new context rebuilds only what it
// changed.
class OrderLinesModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LineRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_lines.size()); }
    const QList<QVariantMap>& lines() const { return _lines; }
    // Moves the rows to `lines` by the fewest changes: the longest run of lines both sets share in order
    // stays; around it each gap's lines change in place, and only the surplus is removed or inserted.
    void setLines(const QList<QVariantMap>& lines);

signals:
    void countChanged();

private:
    // The rows [row, row + removed) become `added`: changed in place as far as both go, then the rest
    // removed or inserted.
    void replaceRun(int row, int removed, QList<QVariantMap> added);

    QList<QVariantMap> _lines;
};
