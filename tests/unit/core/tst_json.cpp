/*
 * Checks that json::parse and JsonDocument::parse read a text as Json::parse, the JSON library's
 * own parser, does. The main table holds just texts: the library's result for each is the expected
 * one, so both parsers must build an equal tree, or refuse what the library refuses, in the same
 * words as each other. Further tests pin the exact refusal messages with their offsets, the
 * nesting limit that the library itself does not have, and which JSON values asBool takes as true
 * or false.
 */
#include "Json.h"
#include "JsonDocument.h"
#include "TestMain.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <random>

namespace {
// Equal values of the same types, with object members in the same order.
bool sameTree(const Json& a, const Json& b)
{
    // The type is compared explicitly because the library's == takes numbers of different types as
    // equal: 1 and 1.0 would pass as the same value. With equal sizes, the loops below cannot run
    // past the end of b.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // Both objects are walked in step, so the same members in another order fail at the first
        // differing key.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (x.key() != y.key() || !sameTree(x.value(), y.value()))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTree(a[i], b[i]))
                return false;
        }
        return true;
    }
    // Only scalars get here, and their types already match, so == compares like with like.
    return a == b;
}

// Reals of every size as programs write them (17 digits), and long decimal texts that fall between two
// doubles, so that only a correctly rounding reader gives the same values as strtod.
QByteArray manyReals()
{
    // The seed is fixed and the standard defines this generator's sequence, so each run tests the
    // same numbers and a failure can be repeated.
    std::mt19937_64 random(20261216);
    // The leading 0 lets each number below be appended with a comma in front, without a special
    // case for the first one.
    QByteArray text = "[0";
    for (int i = 0; i < 1000; ++i) {
        double value = 0;
        // Random bits taken as a double spread the values over all exponents, subnormal ones
        // included. Patterns that mean infinity or NaN are drawn again, as JSON cannot write them.
        do {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        // 17 significant digits identify any double, so a correct reader must return exactly this
        // value.
        text += ',' + QByteArray::number(value, 'g', 17);

        // The first digit is 1 to 9, as JSON allows no leading zero; 0 to 39 more follow, so a
        // number has 1 to 40 digits. The exponent added at the end runs from -340 to 259, which at
        // the low end reaches subnormal values and zero.
        QByteArray digits = QByteArray::number(1 + random() % 9);
        for (auto more = random() % 40; more > 0; --more)
            digits += char('0' + random() % 10);
        // The point goes between two digits, since JSON wants a digit on each side: for 12345 the
        // position is 1 to 4, and 2 gives 12.345. A single digit has no such place and stays
        // whole.
        if (digits.size() > 1)
            digits.insert(qsizetype(1 + random() % (digits.size() - 1)), '.');
        // At most 40 digits before the point: up to 1e300, never beyond the range of double.
        text += ',' + digits + 'e' + QByteArray::number(int(random() % 600) - 340);
    }
    return text + ']';
}
} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once for each row.
class TestJson : public QObject {
    Q_OBJECT

private slots:
    void asBoolTable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected"); // -1 absent, 0 false, 1 true
        QTest::newRow("null") << QByteArray("null") << -1;
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("false") << QByteArray("false") << 0;
        // Words are matched without regard to case but are not trimmed: "YES" is true, while "
        // yes" in the next row counts as absent.
        QTest::newRow("YES in capitals") << QByteArray("\"YES\"") << 1;
        QTest::newRow("yes with leading blank") << QByteArray("\" yes\"") << -1;
        QTest::newRow("on") << QByteArray("\"on\"") << 1;
        QTest::newRow("off") << QByteArray("\"off\"") << 0;
        QTest::newRow("text 1") << QByteArray("\"1\"") << 1;
        QTest::newRow("text 0") << QByteArray("\"0\"") << 0;
        QTest::newRow("other text") << QByteArray("\"maybe\"") << -1;
        // A number counts by its value and not by its type, so the real 1.0 is true. Numbers other
        // than 0 and 1 have no meaning as a bool: 2 gives absent, not true.
        QTest::newRow("real 1.0") << QByteArray("1.0") << 1;
        QTest::newRow("integer 0") << QByteArray("0") << 0;
        QTest::newRow("number 2") << QByteArray("2") << -1;
        QTest::newRow("object") << QByteArray("{}") << -1;
    }
    void asBoolTable()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        const std::optional<bool> value = asBool(json::parse(json));
        // The optional is folded into the table's three numbers, so that a failure prints which of
        // the three outcomes came out.
        QCOMPARE(value.has_value() ? int(*value) : -1, expected);
    }

    // Texts are read into the same tree as the JSON library's own parse: same types (a non-negative
    // integer is unsigned, a negative one signed, a real stays real, an integer beyond 64 bits is real),
    // the same values (reals correctly rounded), same key order, a repeated key in its first place with
    // its last value; and what the library refuses is refused.
    void parsedTreesAreTheLibrarysOwn_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Similar fields come once as text and once as a number ("80.00" and 80.5, 1 and "1.5"),
        // so a parser that converted one into the other would fail here.
        QTest::newRow("nested records") << QByteArray(
            R"({"method":"create_task","data":{"id":"t-1","payload":{"order":{"orderItems":[)"
            R"({"primary":{"name":"Чай","quantity":1,"price":"80.00","cost":80.5,"modifiers":[]}},)"
            R"({"primary":{"name":"Кофе","quantity":"1.5"},"secondary":null,"modifiers":[{"cost":-2}]}]},)"
            R"("zeta":true,"alpha":false}}})");
        // By the rule above this reads as {"a":{"c":3},"b":5,"d":4}: a keeps its first place with
        // its later value, and the whole first object of b, with its own repeated x, is dropped.
        QTest::newRow("repeated keys")
            << QByteArray(R"({"a":1,"b":{"x":1,"x":[2]},"a":{"c":3},"d":4,"b":5})");
        // Writes k40 down to k1, each with a comma after it, so one more member has to close the
        // object. That member repeats k1, whose nested value must give way to "last" among 40
        // different keys.
        QTest::newRow("many keys") << [] {
            QByteArray text = "{";
            for (int i = 40; i > 0; --i)
                text += QStringLiteral(R"("k%1":{"v":[%1,{"w":"%1"}]},)").arg(i).toLatin1();
            return text + R"("k1":"last"})";
        }();
        QTest::newRow("empty containers") << QByteArray(R"({"o":{},"a":[],"n":[[],[{}]]})");
        // The integers sit on both sides of the 32-bit and 64-bit limits. 18446744073709551615 is
        // the largest unsigned 64-bit value and the next one up becomes a real;
        // -9223372036854775808 is the smallest signed one and the next one down becomes a real.
        QTest::newRow("numbers") << QByteArray(
            R"([0,-0,1,-1,4294967295,4294967296,-2147483648,-2147483649,18446744073709551615,)"
            R"(18446744073709551616,-9223372036854775808,-9223372036854775809,1.0,1e2,-1.5E-3,0.1,-0.0])");
        // 9007199254740993 is 2^53 + 1, which a detour through double would change. The decimal
        // ending in 125 lies exactly halfway between 1 and the next double and rounds to 1, the
        // even neighbour; the one ending in 126 is just above and rounds up. The last number is
        // slightly more than half the smallest subnormal, so it must not become 0, while 1e-400
        // does.
        QTest::newRow("reals rounded")
            << QByteArray("[2.2250738585072011e-308,4.9e-324,1.7976931348623157e308,9007199254740993,"
                          "1.00000000000000011102230246251565404236316680908203125,"
                          "1.00000000000000011102230246251565404236316680908203126,"
                          "3.14159265358979323846264338327950288419716939937510582097494459,"
                          "123456789012345678901234567890,0.000001e-5,1e-400,2.4703282292062328e-324]");
        QTest::newRow("many reals") << manyReals();
        QTest::newRow("real beyond double") << QByteArray("[10e308]");
        QTest::newRow("number too large") << QByteArray("[1e400]");
        QTest::newRow("escapes") << QByteArray(
            "[\"a\\\"b\\\\c\\/\\b\\f\\n\\r\\t\",\"\\u0416\\ud83d\\ude00\",\"\\u00e9\\u00C9\"]");
        // An escaped NUL is an ordinary character of a string: the first key has three bytes, and
        // a reader that handled it as a C string would cut it to "a".
        QTest::newRow("escaped NUL") << QByteArray(R"({"a\u0000b":"c\u0000","\u0000":0})");
        // Covers sequences of two, three and four bytes. The last one, U+FFFF, is not a character
        // but is still valid UTF-8.
        QTest::newRow("multi-byte UTF-8") << QByteArray("[\"Жé€\xf0\x9f\x98\x80\xef\xbf\xbf\"]");
        QTest::newRow("scalar alone") << QByteArray(" \"text\" ");
        QTest::newRow("null alone") << QByteArray("null");
        QTest::newRow("white space") << QByteArray(" \t\r\n{ \"a\" :\n[ 1 ,\t2 ] } \r\n");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}");
        // Exactly at the limit a text must still be accepted. Deeper ones cannot be rows here,
        // because the library would accept them; nestingIsLimited covers those.
        QTest::newRow("deep") << QByteArray(json::maxNesting, '[') + QByteArray(json::maxNesting, ']');
        QTest::newRow("deep objects") << QByteArray(R"({"a":)").repeated(json::maxNesting) + "1"
                + QByteArray(json::maxNesting, '}');
        QTest::newRow("not JSON") << QByteArray("[[[[");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only white space") << QByteArray(" \n");
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
        QTest::newRow("two values") << QByteArray("1 2");
        // The text ends at its first NUL byte (a C producer may send the NUL that ends its string).
        QTest::newRow("NUL after the value") << QByteArray("{\"a\":1}\0 x", 10);
        // The length is given because the literal contains a NUL, at which the constructor would
        // otherwise stop. Read up to that NUL the text is ["a, a string without an end, so it is
        // refused.
        QTest::newRow("NUL in a string") << QByteArray("[\"a\0b\"]", 7);
        QTest::newRow("missing value") << QByteArray(R"({"a":})");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("comment") << QByteArray("[1]//");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("NaN") << QByteArray("[NaN]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("plus sign") << QByteArray("[+1]");
        QTest::newRow("point without digits") << QByteArray("[1.]");
        QTest::newRow("bare minus") << QByteArray("[-]");
        QTest::newRow("control character") << QByteArray("[\"a\tb\"]");
        QTest::newRow("unknown escape") << QByteArray(R"(["\x41"])");
        // The lead byte c3 announces one continuation byte, but 28 is a plain parenthesis.
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xc3\x28\"]");
        // These bytes spell "/" in two bytes where one is enough, a form UTF-8 forbids. The rows
        // below encode U+D800, then U+110000, then two of the three bytes of the euro sign.
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]");
        QTest::newRow("surrogate in UTF-8") << QByteArray("[\"\xed\xa0\x80\"]");
        QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]");
        QTest::newRow("cut UTF-8") << QByteArray("[\"\xe2\x82\"]");
        // An escaped high surrogate is valid only directly before a low one. Each half is tried
        // alone, and keys must be checked like values.
        QTest::newRow("lone high surrogate") << QByteArray(R"(["\ud800"])");
        QTest::newRow("high surrogate before a letter") << QByteArray(R"(["\ud800\u0041"])");
        QTest::newRow("lone low surrogate") << QByteArray(R"(["a\udc00"])");
        QTest::newRow("lone low surrogate in a key") << QByteArray(R"({"\udfff":1})");
    }
    void parsedTreesAreTheLibrarysOwn()
    {
        QFETCH(QByteArray, text);
        std::optional<Json> expected;
        // Json::exception is the common base of the library's errors. Syntax errors and numbers
        // out of range, such as 1e400, have different types below it, and both leave expected
        // empty.
        try {
            expected = Json::parse(text.begin(), text.end());
        } catch (const Json::exception&) {
        }
        // Stays empty when json::parse accepts the text. If the document then refuses it, the
        // comparison of messages at the end fails, so the two parsers cannot disagree unnoticed.
        QString treeRefusal;
        try {
            const Json parsed = json::parse(text);
            QVERIFY2(expected, "accepted a text the library refuses");
            // The tree is printed only when the check fails. The replace handler keeps dump from
            // throwing on invalid UTF-8, which would hide the real failure.
            QVERIFY2(sameTree(parsed, *expected),
                parsed.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
        } catch (const JsonParseError& error) {
            QVERIFY2(!expected, error.what());
            treeRefusal = QString::fromUtf8(error.what());
        }
        // A document holds the same values, or refuses the text with the same words.
        try {
            // The temporary document lives until the end of this statement, so it is still there
            // while toJson builds the tree from its root.
            const Json replayed = JsonDocument::parse(text).root().toJson();
            QVERIFY2(expected, "the document accepted a text the library refuses");
            QVERIFY2(sameTree(replayed, *expected),
                replayed.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
        } catch (const JsonParseError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), treeRefusal);
        }
    }

    // A refusal says where in the text and why.
    void refusalsNameThePlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "invalid JSON at offset 0: The document is empty.";
        // Offsets count bytes from 0: {"a":1} takes 0 to 6, the blank is 7 and the x is 8.
        QTest::newRow("trailing text")
            << QByteArray(R"({"a":1} x)")
            << "invalid JSON at offset 8: The document root must not be followed by "
               "other values.";
        // The three bytes of the mark are counted too: 3 for the mark and 3 for "[1," put the
        // bracket at 6.
        QTest::newRow("after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[1,]") << "invalid JSON at offset 6: Invalid value.";
        // The offset is that of the sequence's first byte, c3, not of the byte that breaks it.
        QTest::newRow("invalid UTF-8")
            << QByteArray("[\"ab\xc3\x28\"]") << "invalid JSON at offset 4: Invalid encoding in string.";
        QTest::newRow("real beyond double") << QByteArray(
            "[1, 10e308]") << "invalid JSON at offset 4: Number too big to be stored in double.";
        // Each {"a": is 5 bytes long, so the bracket that opens one level too many stands at 5 *
        // 512 = 2560. The message spells out the limit as 512, so changing json::maxNesting means
        // changing this text.
        QTest::newRow("too deep") << QByteArray(R"({"a":)").repeated(json::maxNesting) + "["
                + QByteArray(json::maxNesting + 1, ']')
                                  << QStringLiteral("invalid JSON at offset %1: Nested deeper than 512 levels.")
                                         .arg(5 * json::maxNesting);
    }
    void refusalsNameThePlace()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            json::parse(text);
            QFAIL("accepted");
        } catch (const JsonParseError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    // Nesting is followed without recursion up to the limit; deeper texts (here a hundred thousand levels,
    // which the library's own copy and dump would take past the end of the stack) are refused, as trees
    // and as documents.
    void nestingIsLimited()
    {
        const QByteArray deepest = QByteArray(R"({"a":)").repeated(json::maxNesting) + "7"
            + QByteArray(json::maxNesting, '}');
        for (const Json& parsed : {json::parse(deepest), JsonDocument::parse(deepest).root().toJson()}) {
            const Json* inner = &parsed;
            int levels = 0;
            // Walks down by pointer, one level a turn, until it meets the innermost 7, which is no
            // object. The contains check is needed because operator[] on a const object requires
            // that the key exists.
            while (inner->is_object() && inner->contains("a")) {
                inner = &(*inner)["a"];
                ++levels;
            }
            QCOMPARE(levels, json::maxNesting);
            QCOMPARE(inner->get<int>(), 7);
        }
        constexpr int farTooDeep = 100000;
        const QByteArray text = QByteArray(farTooDeep, '[') + QByteArray(farTooDeep, ']');
        QVERIFY_THROWS_EXCEPTION(JsonParseError, json::parse(text));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, JsonDocument::parse(text));
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
GS_TEST_MAIN(TestJson)
#include "tst_json.moc"
