// The order panel's lines change in place: every new set of lines reaches the list as the row changes it
// needs (lines that stay are untouched), and the rows end up as the new lines, in their order.

#include "OrderLinesModel.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {
// Lines named by one letter each; an apostrophe marks a changed version of the same line ("B'").
QList<QVariantMap> linesOf(const QString& names)
{
    QList<QVariantMap> lines;
    // Skipping empty parts makes "" a list of no lines instead of one line with an empty name,
    // which the rows for a new and a closed order rely on.
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        lines.append(QVariantMap{{QStringLiteral("name"), name}});
    return lines;
}

// Reads the names back through index and data, the way a view does, and joins them with single
// spaces so that the result can be compared with the text given to linesOf.
QString namesOf(const OrderLinesModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(
            model.index(row).data(OrderLinesModel::LineRole).toMap()[QStringLiteral("name")].toString());
    return names.join(QLatin1Char(' '));
}

// The row changes the model announces, in order: "changed 1-2", "removed 0-0", "inserted 3-4".
class ChangeLog : public QObject {
public:
    explicit ChangeLog(OrderLinesModel* model)
    {
        // The slots run long after the constructor has returned, so they capture this helper by
        // value. Both ends of a range are inclusive, as in Qt's own signals.
        const auto range = [](const char* what, int first, int last) {
            return QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
        };
        connect(model, &QAbstractItemModel::dataChanged, this,
            [=, this](const QModelIndex& from, const QModelIndex& to) {
                changes.append(range("changed", from.row(), to.row()));
            });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
            [=, this](
                const QModelIndex&, int first, int last) { changes.append(range("removed", first, last)); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
            [=, this](
                const QModelIndex&, int first, int last) { changes.append(range("inserted", first, last)); });
        // A reset is logged as well, so a model that rebuilt the whole list would fail even with
        // the right names at the end.
        connect(model, &QAbstractItemModel::modelReset, this,
            [this] { changes.append(QStringLiteral("reset")); });
    }
    QStringList changes;
};
} // namespace

class TestOrderLinesModel : public QObject {
    Q_OBJECT

private slots:
    void newLinesChangeOnlyTheirRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("same lines: nothing") << "A B C"
                                             << "A B C" << QStringList{};
        QTest::newRow("first lines of an order") << ""
                                                 << "A B" << QStringList{"inserted 0-1"};
        QTest::newRow("a line rung up") << "A B C"
                                        << "A B C D" << QStringList{"inserted 3-3"};
        QTest::newRow("quantity of a middle line") << "A B C D"
                                                   << "A B' C D" << QStringList{"changed 1-1"};
        QTest::newRow("a middle line cancelled") << "A B C D"
                                                 << "A C D" << QStringList{"removed 1-1"};
        // Row numbers count in the list as the earlier changes left it: once A is removed, B and C
        // sit at 0 and 1, so D is inserted at 2 and not at 3.
        QTest::newRow("first line cancelled, one rung up")
            << "A B C"
            << "B C D" << QStringList{"removed 0-0", "inserted 2-2"};
        // A and C stay. Between them B is replaced in place by B', and only the surplus X is an
        // insertion.
        QTest::newRow("changed and one more after it")
            << "A B C"
            << "A B' X C" << QStringList{"changed 1-1", "inserted 2-2"};
        QTest::newRow("two changes apart") << "A B C D E"
                                           << "A B' C D' E" << QStringList{"changed 1-1", "changed 3-3"};
        // No move is announced: B stays, while A is removed in front of it and inserted again
        // behind it.
        QTest::newRow("two lines change places") << "A B"
                                                 << "B A" << QStringList{"removed 0-0", "inserted 1-1"};
        // With no line in common, rows are reused by position: two are changed and the third, left
        // over, is removed.
        QTest::newRow("another order, shorter") << "A B C"
                                                << "X Y" << QStringList{"changed 0-1", "removed 2-2"};
        QTest::newRow("order closed") << "A B C"
                                      << "" << QStringList{"removed 0-2"};
        // The two A lines are equal, so the names alone cannot show which one went. The expected
        // change settles it: the first is kept and row 1 goes.
        QTest::newRow("the same line twice, one goes") << "A A B"
                                                       << "A B" << QStringList{"removed 1-1"};
    }
    void newLinesChangeOnlyTheirRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        OrderLinesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLines(linesOf(before));
        // The log is connected after the first setLines, so the insertions that fill the starting
        // list are not recorded.
        const ChangeLog log(&model);
        model.setLines(linesOf(after));
        QTEST(log.changes, "changes");
        QCOMPARE(namesOf(model), after);
        QCOMPARE(model.count(), int(linesOf(after).size()));
    }

    // Whatever the edit, the rows end as the new lines: many random edits of a long order.
    void rowsAlwaysEndAsTheNewLines()
    {
        OrderLinesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList names;
        // The fixed seed gives the same edits on every run, so a failure can be repeated. Unsigned
        // arithmetic wraps by definition.
        quint32 seed = 7;
        const auto next = [&seed](int bound) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat quickly. The
            // result lies in 0 to bound - 1, and bound must not be 0. From seed 7 the first draw
            // is 52332, and 52332 % 4 is 0.
            return int((seed >> 16) % quint32(bound));
        };
        for (int round = 0; round < 300; ++round) {
            // Counting down to 0 inclusive makes one to four edits a round. The model is kept
            // between rounds, so each update starts from the previous result.
            for (int edit = next(4); edit >= 0; --edit) {
                const int at = names.isEmpty() ? 0 : next(int(names.size()));
                switch (next(3)) {
                case 0:
                    // Only twelve different names exist, so equal lines occur often in a long
                    // list.
                    names.insert(at, QString::number(next(12)));
                    break;
                case 1:
                    if (!names.isEmpty())
                        names.removeAt(at);
                    break;
                default:
                    // Marks add up, so a line changed twice reads "7''" and differs from both
                    // earlier versions.
                    if (!names.isEmpty())
                        names[at] += QLatin1Char('\'');
                }
            }
            model.setLines(linesOf(names.join(QLatin1Char(' '))));
            QCOMPARE(namesOf(model), names.join(QLatin1Char(' ')));
        }
    }

    void countFollowsTheRows()
    {
        OrderLinesModel model;
        int announced = 0;
        // The signal is due only when the number of rows changes: 0 to 2 and 2 to 1 are announced,
        // the changed B in between is not.
        connect(&model, &OrderLinesModel::countChanged, this, [&] { ++announced; });
        model.setLines(linesOf("A B"));
        model.setLines(linesOf("A B'")); // same count
        model.setLines(linesOf("A"));
        QCOMPARE(announced, 2);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.roleNames().value(OrderLinesModel::LineRole), QByteArray("line"));
    }
};

GS_GUI_TEST_MAIN(TestOrderLinesModel)
#include "tst_order_lines_model.moc"
