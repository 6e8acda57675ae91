#pragma once

#include <QAbstractListModel>
#include <QVariantList>

// The endless strip of the promotions bar as a list model: row k is virtual page k and holds page
// k mod count (role "page"). New pages change the strip in place: a row whose page stays the same keeps
// its row, and so the carousel keeps its delegate (no picture is asked for again, no card is built
// again); a row that now shows another page gets dataChanged; rows beyond the new length go, missing
// ones are added at the end. The strip is never reset.
class PromoStripModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { PageRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The pages and the number of virtual pages that show them in turn.
    void setPages(const QVariantList& pages, int rows);

signals:
    void countChanged();

private:
    const QVariant& pageAt(int row) const { return _pages[row % _pages.size()]; }

    QVariantList _pages;
    int _rows = 0;
};
