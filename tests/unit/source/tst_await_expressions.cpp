// GCC 12 destroys twice every brace-initialised temporary and every capturing lambda that stands in a
// full-expression holding co_await: `co_await f({.source = text})` or `co_await g([text] {...})` release
// the QString inside them twice, which corrupts the heap some time later. This test keeps such expressions
// out of the project's sources: the temporary or the lambda gets a name in a statement of its own first.

#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace {

// The text with comments, string and character literals replaced by spaces (line breaks kept), so that
// braces inside them do not count.
QString codeOnly(const QString& source)
{
    QString code = source;
    const qsizetype n = code.size();
    const auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (code[i] != u'\n')
                code[i] = u' ';
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = code[i];
        const QChar next = i + 1 < n ? code[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = code.indexOf(u'\n', i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'R' && next == u'"' && (i == 0 || !(code[i - 1].isLetterOrNumber() || code[i - 1] == u'_'))) {
            const qsizetype open = code.indexOf(u'(', i + 2);
            const QString close = u')' + code.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = code.indexOf(close, open);
            blank(i, end < 0 ? n : end + close.size());
            i = end < 0 ? n : end + close.size();
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && code[i - 1].isDigit()))) {
            qsizetype end = i + 1;
            while (end < n && code[end] != c && code[end] != u'\n')
                end += code[end] == u'\\' ? 2 : 1;
            blank(i, end + 1);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return code;
}

bool isControlKeywordBefore(const QString& code, qsizetype paren)
{
    static const QRegularExpression keyword(QStringLiteral("\\b(if|while|switch|for)\\s*$"));
    return keyword.match(code.left(paren).right(16)).hasMatch();
}

bool opens(QChar c) { return c == u'(' || c == u'[' || c == u'{'; }
bool closes(QChar c) { return c == u')' || c == u']' || c == u'}'; }

// The full-expression around the co_await at `at`: back to the statement's start or a condition's
// parenthesis, on to its semicolon, the end of that condition or of an enclosing initializer.
std::pair<qsizetype, qsizetype> fullExpression(const QString& code, qsizetype at)
{
    qsizetype start = at;
    int depth = 0;
    bool inCondition = false;
    while (start > 0) {
        const QChar c = code[start - 1];
        if (c == u'}' && depth == 0) {
            break; // the end of the statement before, a block
        } else if (closes(c)) {
            ++depth;
        } else if (opens(c)) {
            if (depth > 0) {
                --depth;
            } else if (c != u'(' || isControlKeywordBefore(code, start - 1)) {
                inCondition = c == u'(';
                break;
            }
        } else if (c == u';' && depth == 0) {
            break;
        }
        --start;
    }
    qsizetype end = at;
    depth = 0;
    while (end < code.size()) {
        const QChar c = code[end];
        if (opens(c)) {
            ++depth;
        } else if (closes(c)) {
            if (depth == 0 && (c != u')' || inCondition))
                break;
            depth = std::max(depth - 1, 0);
        } else if (c == u';' && depth == 0) {
            break;
        }
        ++end;
    }
    return {start, end};
}

// The offset just past the bracket that closes the one at `open`.
qsizetype pastMatching(const QString& code, qsizetype open, qsizetype limit)
{
    int depth = 0;
    for (qsizetype i = open; i < limit; ++i) {
        if (opens(code[i]))
            ++depth;
        else if (closes(code[i]) && --depth == 0)
            return i + 1;
    }
    return limit;
}

// What in code[from, to) GCC 12 would destroy twice, or nothing.
std::optional<QString> doublyDestroyed(const QString& code, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (code[i] == u'{')
            return QStringLiteral("a brace-initialised temporary");
        if (code[i] != u'[')
            continue;
        qsizetype before = i - 1;
        while (before >= from && code[before].isSpace())
            --before;
        const bool subscript = before >= from
            && (code[before].isLetterOrNumber() || code[before] == u'_' || code[before] == u')'
                || code[before] == u']');
        if (subscript)
            continue;
        const qsizetype captureEnd = pastMatching(code, i, to);
        if (!code.mid(i + 1, captureEnd - i - 2).trimmed().isEmpty())
            return QStringLiteral("a lambda with captures");
        // A lambda without captures holds nothing to destroy: its body's braces are no temporaries.
        const qsizetype body = code.indexOf(u'{', captureEnd);
        if (body < 0 || body >= to)
            return std::nullopt;
        i = pastMatching(code, body, to) - 1;
    }
    return std::nullopt;
}

// "line: what" for each offending co_await of a source text.
QStringList findings(const QString& source)
{
    const QString code = codeOnly(source);
    static const QRegularExpression await(QStringLiteral("\\bco_await\\b"));
    QStringList found;
    for (auto it = await.globalMatch(code); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        const auto [start, end] = fullExpression(code, at);
        if (const auto what = doublyDestroyed(code, start, end))
            found.append(QStringLiteral("%1: %2").arg(code.left(at).count(u'\n') + 1).arg(*what));
    }
    return found;
}

} // namespace

class TestAwaitExpressions : public QObject {
    Q_OBJECT

private slots:
    void findsWhatTheCompilerDestroysTwice_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        const auto none = QStringList();
        QTest::newRow("designated temporary")
            << "co_await terminals.sendSubscribe({.isShowDefaultErrors = false});"
            << QStringList{"1: a brace-initialised temporary"};
        QTest::newRow("temporary inside an argument")
            << "co_await App::init(std::make_shared<Config>(Settings{}));"
            << QStringList{"1: a brace-initialised temporary"};
        QTest::newRow("lambda with captures over lines")
            << "x = 1;\nco_await run(\n    [text] { log(text); });"
            << QStringList{"2: a lambda with captures"};
        QTest::newRow("in a condition") << "if (co_await f(Options{})) {\n}"
                                        << QStringList{"1: a brace-initialised temporary"};
        QTest::newRow("named first") << "const Options options{.source = s};\nco_await send(options);" << none;
        QTest::newRow("after a block") << "if (x) {\n    use(Line{x});\n}\nco_await send(x);" << none;
        QTest::newRow("block after the condition") << "if (co_await write(key)) { log(QStringList{a}); }"
                                                   << none;
        QTest::newRow("lambda without captures") << "co_await run([] { return Data{1}; });" << none;
        QTest::newRow("subscript") << "co_await send(list[0]);" << none;
        QTest::newRow("braces in a string and a comment")
            << "co_await send(\"{\\\"a\\\": [1]}\"); // {x}\nco_await send(R\"({\"b\"})\");" << none;
        QTest::newRow("own statement inside a lambda body")
            << "connect(a, b, [this] { co_await step(); });" << none;
        QTest::newRow("initializer of a named variable") << "const Value value{co_await read()};" << none;
        QTest::newRow("range of a loop") << "for (const auto& line : co_await lines())\n    use(Line{line});"
                                         << none;
    }
    void findsWhatTheCompilerDestroysTwice()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QCOMPARE(findings(source), expected);
    }

    void projectSourcesAreFree()
    {
        const QString root = qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "GUEST_SCREEN_SOURCE_DIR names the source tree");
        QStringList found;
        int files = 0;
        for (const QString folder : {"src", "sim", "tests", "bench"}) {
            QDirIterator it(root + u'/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++files;
                for (const QString& finding : findings(QString::fromUtf8(file.readAll())))
                    found.append(file.fileName().mid(root.size() + 1) + u':' + finding);
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

GS_TEST_MAIN(TestAwaitExpressions)
#include "tst_await_expressions.moc"
