/*
 * Serves a short list of pages as a long repeating strip of rows. setPages() moves from the old
 * strip to the new one in a fixed order: remove surplus rows, report changed ones, then insert
 * what is lacking.
 */
#include "PromoStripModel.h"

#include <utility>

int PromoStripModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _rows;
}

QVariant PromoStripModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _rows || role != PageRole)
        return {};
    return pageAt(index.row());
}

QHash<int, QByteArray> PromoStripModel::roleNames() const
{
    return {{PageRole, "page"}};
}

void PromoStripModel::setPages(const QVariantList& pages, int rows)
{
    // No pages means no rows, which keeps pageAt() from dividing by zero.
    rows = pages.isEmpty() ? 0 : rows;
    const int rowsBefore = _rows;
    // Rows that go, go while they still show what they showed.
    if (rows < _rows) {
        beginRemoveRows({}, rows, _rows - 1);
        _rows = rows;
        endRemoveRows();
    }
    // The rows both strips have: only those whose page differs change, in runs.
    const QVariantList before = std::exchange(_pages, pages);
    int changedFrom = -1;
    // Runs one step past the last row, where changed is false, so that a run reaching the end is
    // still reported.
    for (int row = 0; row <= _rows; ++row) {
        const bool changed = row < _rows && before[row % before.size()] != pageAt(row);
        if (changed && changedFrom < 0)
            changedFrom = row;
        if (!changed && changedFrom >= 0) {
            emit dataChanged(index(changedFrom), index(row - 1), {PageRole});
            changedFrom = -1;
        }
    }
    if (rows > _rows) {
        beginInsertRows({}, _rows, rows - 1);
        _rows = rows;
        endInsertRows();
    }
    if (_rows != rowsBefore)
        emit countChanged();
}
