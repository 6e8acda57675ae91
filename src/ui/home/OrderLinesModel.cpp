#include "OrderLinesModel.h"

#include <algorithm>
#include <vector>

namespace {
// Beyond this many pairs of differing lines the shared run is not searched (the table would be large):
// the differing part then changes row by row. An order that long is not met at a till.
constexpr qsizetype maxComparedPairs = 1 << 20;

// The lengths of the longest common runs of a[i..] and b[j..], for every i and j.
class CommonRuns {
public:
    CommonRuns(const QList<QVariantMap>& a, const QList<QVariantMap>& b)
        : _columns(b.size() + 1), _lengths(std::size_t((a.size() + 1) * _columns), 0)
    {
        for (qsizetype i = a.size() - 1; i >= 0; --i) {
            for (qsizetype j = b.size() - 1; j >= 0; --j)
                at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    int length(qsizetype i, qsizetype j) const { return _lengths[std::size_t(i * _columns + j)]; }

private:
    int& at(qsizetype i, qsizetype j) { return _lengths[std::size_t(i * _columns + j)]; }

    qsizetype _columns;
    std::vector<int> _lengths;
};
} // namespace

int OrderLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant OrderLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != LineRole)
        return {};
    return _lines[index.row()];
}

QHash<int, QByteArray> OrderLinesModel::roleNames() const
{
    return {{LineRole, "line"}};
}

void OrderLinesModel::setLines(const QList<QVariantMap>& lines)
{
    const int countBefore = count();
    // The lines both ends share stay as they are; only the part between is compared line by line.
    qsizetype head = 0;
    while (head < _lines.size() && head < lines.size() && _lines[head] == lines[head])
        ++head;
    qsizetype tail = 0;
    while (tail < _lines.size() - head && tail < lines.size() - head
        && _lines[_lines.size() - 1 - tail] == lines[lines.size() - 1 - tail])
        ++tail;
    const QList<QVariantMap> before = _lines.mid(head, _lines.size() - head - tail);
    const QList<QVariantMap> after = lines.mid(head, lines.size() - head - tail);

    if (before.size() * after.size() > maxComparedPairs) {
        replaceRun(int(head), int(before.size()), after);
    } else {
        const CommonRuns runs(before, after);
        int row = int(head);
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < before.size() || j < after.size()) {
            if (i < before.size() && j < after.size() && before[i] == after[j]) {
                ++i, ++j, ++row;
                continue;
            }
            // A gap up to the next line that stays: the old lines it drops, the new lines it brings.
            const qsizetype gapI = i;
            const qsizetype gapJ = j;
            while ((i < before.size() || j < after.size())
                && !(i < before.size() && j < after.size() && before[i] == after[j])) {
                if (j == after.size()
                    || (i < before.size() && runs.length(i + 1, j) >= runs.length(i, j + 1)))
                    ++i;
                else
                    ++j;
            }
            replaceRun(row, int(i - gapI), after.mid(gapJ, j - gapJ));
            row += int(j - gapJ);
        }
    }
    if (count() != countBefore)
        emit countChanged();
}

void OrderLinesModel::replaceRun(int row, int removed, QList<QVariantMap> added)
{
    const int changed = std::min(removed, int(added.size()));
    for (int k = 0; k < changed; ++k)
        _lines[row + k] = added[k];
    if (changed > 0)
        emit dataChanged(index(row), index(row + changed - 1), {LineRole});
    if (removed > changed) {
        beginRemoveRows({}, row + changed, row + removed - 1);
        _lines.remove(row + changed, removed - changed);
        endRemoveRows();
    } else if (added.size() > changed) {
        beginInsertRows({}, row + changed, row + int(added.size()) - 1);
        for (qsizetype k = changed; k < added.size(); ++k)
            _lines.insert(row + k, std::move(added[k]));
        endInsertRows();
    }
}
