/*
 * Checks the wire format and reading rules of a tagged binary record codec, from single fields up
 * to whole records. Small record types list their members with tags in fields(), and helpers turn
 * them into bytes through a BaseOutputStream, read bytes back through a BaseInputStream, or turn a
 * thrown runtime_error into its message. The tests compare written bytes with fixed hex,
 * round-trip values, and feed the reader short or malformed data. Others read a second reply over
 * a kept record, compare the result with a fresh read and check by address which texts kept their
 * storage. Several table-driven tests do their encoding or decoding while the table is built, so
 * the test body just compares results.
 */
#include "common/testcase.h"
#include "tars/recordcodec.h"
#include "tars/recordreset.h"

#include <QRandomGenerator>
#include <QTest>

#include <climits>
#include <functional>

using namespace Quelt::protocol;

namespace {

using Writer = std::function<void(BaseOutputStream &)>;

// Each call gets a fresh stream, whose tag base is 0. The bytes are copied out because the buffer
// goes away with the local stream.
QByteArray bytesOf(const Writer &write)
{
    BaseOutputStream os;
    write(os);
    return QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A small record with one field of most kinds, for round trips and skipping.
struct Leaf : Record<Leaf>
{
    int32_t iValue = 0;
    QString sName;

    template<typename Self = Leaf>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::iValue), field(1, &Self::sName));
    }
};

// The tags have gaps on purpose of coverage: 11 to 14 and 15 to 20 still fit in the head's upper
// half (3 and 5), while 20 to 300 does not and needs the long head.
struct Tree : Record<Tree>
{
    bool bFlag = false;
    int8_t iTiny = 0;
    uint16_t iShort = 0;
    int64_t lBig = 0;
    float fRatio = 0;
    double dPrice = 0;
    std::string sRaw;
    std::vector<char> vtBytes;
    QByteArray baBytes;
    QList<Leaf> vLeaves;
    std::vector<int32_t> vNumbers;
    QVector<QList<double>> vNested;
    QMap<QString, double> mPrices;
    std::map<int32_t, Leaf> mLeaves;
    Leaf stLeaf;
    // With OmitEmpty a 0 writes nothing, not even a head, so a blank Tree ends with stLeaf's end
    // marker.
    uint32_t iOmitted = 0;

    template<typename Self = Tree>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::bFlag), field(1, &Self::iTiny),
            field(2, &Self::iShort), field(3, &Self::lBig), field(4, &Self::fRatio),
            field(5, &Self::dPrice), field(6, &Self::sRaw), field(7, &Self::vtBytes),
            field(8, &Self::baBytes), field(9, &Self::vLeaves), field(10, &Self::vNumbers),
            field(11, &Self::vNested), field(14, &Self::mPrices), field(15, &Self::mLeaves),
            field(20, &Self::stLeaf), field(300, &Self::iOmitted, OmitEmpty));
    }
};

// Reads only tags 0 and 5; anything else in the data is unknown to it.
struct Sparse : Record<Sparse>
{
    // A default other than 0 tells a field that was absent (-7) from one that was read as zero.
    int32_t a = -7;
    int32_t b = -7;
    template<typename Self = Sparse>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::a), field(5, &Self::b));
    }
};

// The field after the inner record shows whether the reader left the inner level at the right byte
// and went back to the outer tags.
struct Holder : Record<Holder>
{
    Sparse stInner;
    int32_t iAfter = 0;
    template<typename Self = Holder>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::stInner), field(1, &Self::iAfter));
    }
};

// Required turns a missing tag 2 into an exception; a field without it would silently keep its
// value.
struct NeedsTag2 : Record<NeedsTag2>
{
    int32_t iValue = 0;
    template<typename Self = NeedsTag2>
    static constexpr auto fields()
    {
        return std::make_tuple(field(2, &Self::iValue, Required));
    }
};

struct IntList : Record<IntList>
{
    QList<int32_t> vValues;
    template<typename Self = IntList>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::vValues));
    }
};

struct TextMap : Record<TextMap>
{
    QMap<QString, QString> mValues;
    template<typename Self = TextMap>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::mValues));
    }
};

// Holds a list of its own type, so a typed read goes one call level deeper for each level in the
// data.
struct Nest : Record<Nest>
{
    QList<Nest> vChildren;
    template<typename Self = Nest>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::vChildren));
    }
};

// A reply of rows, read again and again into the same record.
struct Page : Record<Page>
{
    QVector<Tree> vTrees;
    QList<Sparse> vSparse;
    // Declared as 5 so that a total missing from the data (5) differs from one merely cleared to
    // 0.
    int32_t iTotal = 5;
    QString sNote;

    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Page::vTrees), field(1, &Page::vSparse),
            field(2, &Page::iTotal, OmitEmpty), field(3, &Page::sNote));
    }
};

// Gives each row values derived from i, so rows with different numbers cannot be mixed up. For i =
// 7: iTiny is -7, lBig is 2^37, vtBytes is "x7" and the leaf text is "leaf 7". iShort and dPrice
// stay at their defaults. The callers here pass 1 to 9, which keeps '0' + i a digit.
Tree fullTree(int i)
{
    Tree tree;
    tree.bFlag = true;
    tree.iTiny = int8_t(-i);
    tree.lBig = 1LL << (30 + i);
    tree.fRatio = 0.5f * float(i);
    tree.sRaw = "raw " + std::to_string(i);
    tree.vtBytes = { 'x', char('0' + i) };
    tree.baBytes = QByteArray("bytes ") + QByteArray::number(i);
    tree.vLeaves = { Leaf(), Leaf() };
    // The first leaf stays blank, so a list element with default values sits next to a filled one.
    tree.vLeaves[1].sName = QStringLiteral("\u53f6 %1").arg(i);
    tree.vNumbers = { i, i + 1 };
    tree.vNested = { { 1.5, double(i) } };
    tree.mPrices.insert(QStringLiteral("p%1").arg(i), i);
    tree.mLeaves[i].iValue = i;
    tree.stLeaf.sName = QStringLiteral("leaf %1").arg(i);
    // i + 1 is not 0 even for i = 0, so OmitEmpty does not drop the field.
    tree.iOmitted = uint32_t(i + 1);
    return tree;
}

// Rows are numbered from salt: pageOf(3, 7) holds fullTree(7), (8) and (9). Each of the two Sparse
// rows sets a different member, so the other one shows its declared -7.
Page pageOf(int trees, int salt)
{
    Page page;
    for (int i = 0; i < trees; ++i)
        page.vTrees.append(fullTree(i + salt));
    page.vSparse = { Sparse(), Sparse() };
    page.vSparse[0].a = salt;
    page.vSparse[1].b = salt;
    page.iTotal = trees;
    page.sNote = QStringLiteral("note %1").arg(salt);
    return page;
}

// Reads into a newly made record, so fields absent from the data show their declared values. Bytes
// left over at the end are not reported; a test that cares has to look at the stream's position.
template<typename R>
R decoded(const QByteArray &bytes)
{
    R record;
    BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    record.read(is);
    return record;
}

template<typename R>
QByteArray encoded(const R &record)
{
    return bytesOf([&](BaseOutputStream &os) { record.write(os); });
}

// Returns the message of a std::runtime_error, or an empty string if f returns normally. Other
// exceptions, such as std::bad_alloc or std::length_error, are not caught and end the test as
// unexpected ones, so running out of memory on a huge count does not pass as an expected failure.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// Needed to use Page as a column type in QTest::addColumn and QFETCH. The macro has to stand at
// global scope, after Page is complete.
Q_DECLARE_METATYPE(Page)

class TestBaseStream : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, which fills the table first;
    // the test then runs once per row. Renaming one of the two alone leaves the test without its
    // rows.
    void goldenBytes_data();
    void goldenBytes();
    void integerWidths_data();
    void integerWidths();
    void roundTripOfEveryKind();
    void readingKeepsAbsentFieldsAndAppends();
    void resetRecordsReadAsFresh();
    void readingOverKeptRecords_data();
    void readingOverKeptRecords();
    void readingOverLeavesHeldTexts_data();
    void readingOverLeavesHeldTexts();
    void unknownFieldsAreSkipped();
    void textEndsAtFirstZeroByte();
    void textsDecodeAsUtf8_data();
    void textsDecodeAsUtf8();
    void repeatedTextsInALongList();
    void errors_data();
    void errors();
    void hostileInput_data();
    void hostileInput();
    void bufferGrowth();
};

void TestBaseStream::goldenBytes_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    // The writer runs here, while the table is built, and the row stores its finished bytes.
    auto row = [](const char *name, const Writer &w, const char *expected) {
        QTest::newRow(name) << bytesOf(w) << hex(expected);
    };
    // The head byte holds the type in its low four bits and the tag's distance from the previous
    // tag in its high four. An integer 0 has a type of its own (0) and no payload.
    row(
        "int32 0", [](auto &os) { os.writeField(0, int32_t(0)); }, "00");
    // Other integers are zigzag varints of type 3: 1 becomes 2, -1 becomes 1, and 64 becomes 128,
    // which takes the two bytes 80 01.
    row(
        "int32 1", [](auto &os) { os.writeField(0, int32_t(1)); }, "0302");
    row(
        "int32 -1", [](auto &os) { os.writeField(0, int32_t(-1)); }, "0301");
    row(
        "int32 64", [](auto &os) { os.writeField(0, int32_t(64)); }, "038001");
    // Unsigned values are widened before the zigzag step: 4294967295 becomes 8589934590, a 33-bit
    // number in five bytes. Done in 32 bits, the top bit would be lost.
    row(
        "uint32 max", [](auto &os) { os.writeField(0, uint32_t(UINT32_MAX)); }, "03feffffff1f");
    row(
        "uint8 255", [](auto &os) { os.writeField(0, uint8_t(255)); }, "03fe03");
    // The longest varint: zigzag turns the minimum into 2^64 - 1, which needs ten bytes.
    row(
        "int64 min", [](auto &os) { os.writeField(0, int64_t(INT64_MIN)); },
        "03ffffffffffffffffff01");
    // Unlike an integer, a float of 0 is written out in full, here four zero bytes.
    row(
        "float 0 after tag 0",
        [](auto &os) {
            os.writeField(0, int32_t(0));
            os.writeField(1, 0.0f);
        },
        "001400000000");
    row(
        "double 0 keeps 8 bytes", [](auto &os) { os.writeField(0, 0.0); }, "050000000000000000");
    row(
        "double 1.5", [](auto &os) { os.writeField(0, 1.5); }, "053ff8000000000000");
    // A bool lives in the head alone: type 2 for true and type 1 for false, with no payload. The 1
    // in the upper half is the step from tag 1 to tag 2.
    row(
        "bool true at 2 after 1",
        [](auto &os) {
            os.setLastTag(1);
            os.writeField(2, true);
        },
        "12");
    row(
        "bool false at 2 after 1",
        [](auto &os) {
            os.setLastTag(1);
            os.writeField(2, false);
        },
        "11");
    row(
        "empty text", [](auto &os) { os.writeField(0, QString()); }, "0600");
    // The length counts UTF-8 bytes, not characters, and is a plain varint without zigzag: two
    // characters give 6.
    row(
        "two Chinese characters", [](auto &os) { os.writeField(0, QStringLiteral("指数")); },
        "0606e68c87e695b0");
    row(
        "std::string", [](auto &os) { os.writeField(0, std::string("ab")); }, "06026162");
    row(
        "bytes",
        [](auto &os) {
            os.writeField(0, std::vector<char> { 1, 0, 2 });
        },
        "0703010002");
    // 14 is the largest step that fits in the head byte. From 15 on the upper half is f and two
    // bytes follow, high byte first.
    row(
        "tag 14 after 0", [](auto &os) { os.writeField(14, int32_t(1)); }, "e302");
    row(
        "tag 15 after 0", [](auto &os) { os.writeField(15, int32_t(1)); }, "f3000f02");
    // The long head carries the tag itself and not the step: going from 5 to 20 is a step of 15,
    // yet the bytes are 00 14, which is 20.
    row(
        "tag 20 after 5",
        [](auto &os) {
            os.setLastTag(5);
            os.writeField(20, int32_t(0));
        },
        "f00014");
    // An empty list ends after its count; no element type follows.
    row(
        "empty list at 3 after 2",
        [](auto &os) {
            os.setLastTag(2);
            os.writeField(3, QList<Leaf>());
        },
        "1800");
    // The element type 0b is written once after the count. Each record then has its fields and its
    // own end marker 0c, and tags count from 0 again in each.
    row(
        "list of two records",
        [](auto &os) {
            Leaf a, b;
            a.iValue = 1;
            b.sName = QStringLiteral("x");
            os.writeField(0, QList<Leaf> { a, b });
        },
        "08020b03021600"
        "0c"
        "00160178"
        "0c");
    // With the type stated once, elements carry no heads, so the 0 is written as a varint byte 00
    // here and not as the payloadless type 0.
    row(
        "list of integers",
        [](auto &os) {
            os.writeField(0, std::vector<int32_t> { 0, -1, 64 });
        },
        "0803030001"
        "8001");
    row(
        "empty map", [](auto &os) { os.writeField(0, QMap<QString, QString>()); }, "0a00");
    // One byte gives both types for the whole map, the key's in the upper half: 65 means text to
    // double. Pairs follow without heads, in the order of the sorted QMap, whatever the order of
    // insertion.
    row(
        "map text to double, ascending keys",
        [](auto &os) {
            QMap<QString, double> m;
            m.insert(QStringLiteral("b"), 0.0);
            m.insert(QStringLiteral("a"), 1.5);
            os.writeField(0, m);
        },
        "0a0265"
        "01613ff8000000000000"
        "01620000000000000000");
    row(
        "map integer to text",
        [](auto &os) {
            os.writeField(0, std::map<int32_t, QString> { { 1, QStringLiteral("a") } });
        },
        "0a0136"
        "02"
        "0161");
    row(
        "nested record",
        [](auto &os) {
            Leaf leaf;
            leaf.iValue = 1;
            os.writeField(0, leaf);
        },
        "0b03021600"
        "0c");
    // A blank Tree still writes its other fields: 3a is tag 14 after 11, 1a is tag 15, and 5b is
    // tag 20 after 15. After the nested leaf's 0c comes nothing, since iOmitted is 0.
    row(
        "omitted when empty", [](auto &os) { Tree().write(os); },
        "01"
        "10"
        "10"
        "10"
        "1400000000"
        "150000000000000000"
        "1600"
        "1700"
        "1700"
        "1800"
        "1800"
        "1800"
        "3a00"
        "1a00"
        "5b"
        "00"
        "1600"
        "0c");
}

void TestBaseStream::goldenBytes()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    // Compared as hex text so that a failure prints readable bytes.
    QCOMPARE(actual.toHex(), expected.toHex());
}

void TestBaseStream::integerWidths_data()
{
    QTest::addColumn<QByteArray>("encodedBytes");
    QTest::addColumn<QByteArray>("decodedBytes");

    // Each row writes a value of one width and reads it back into the same width; the decoded
    // value is written again so both sides compare as bytes.
    auto row = [](const char *name, auto value) {
        using T = decltype(value);
        const QByteArray bytes = bytesOf([&](auto &os) { os.writeField(0, value); });
        BaseInputStream is(bytes.constData(), size_t(bytes.size()));
        T back {};
        is.readField(0, back, true);
        // Both columns hold decimal text: the value that went in and the value that came back. All
        // the values below fit in a qlonglong, the largest being 4294967295.
        QTest::newRow(name) << QByteArray::number(qlonglong(value))
                            << QByteArray::number(qlonglong(back));
    };
    row("int8 min", int8_t(INT8_MIN));
    row("int8 max", int8_t(INT8_MAX));
    row("int16 min", int16_t(INT16_MIN));
    row("int16 max", int16_t(INT16_MAX));
    row("int32 min", int32_t(INT32_MIN));
    row("int32 max", int32_t(INT32_MAX));
    row("int64 min", int64_t(INT64_MIN));
    row("int64 max", int64_t(INT64_MAX));
    row("uint8 max", uint8_t(UINT8_MAX));
    row("uint16 max", uint16_t(UINT16_MAX));
    row("uint32 max", uint32_t(UINT32_MAX));
    // 2147483648 is one above INT32_MAX; read through a signed 32-bit value it would come back
    // negative.
    row("uint32 above int32", uint32_t(2147483648u));
    // long long and int64_t are different types on platforms where int64_t is long, so this picks
    // its own overload or template instance.
    row("long long -2", -2LL);
    row("char -5", char(-5));
}

void TestBaseStream::integerWidths()
{
    QFETCH(QByteArray, encodedBytes);
    QFETCH(QByteArray, decodedBytes);
    QCOMPARE(decodedBytes, encodedBytes);
}

// Fills the kinds with awkward values: limits, negative numbers, zero bytes inside raw data, an
// empty list within a list and a negative map key.
void TestBaseStream::roundTripOfEveryKind()
{
    Tree tree;
    tree.bFlag = true;
    tree.iTiny = -100;
    tree.iShort = 65535;
    tree.lBig = -1234567890123LL;
    tree.fRatio = 0.125f;
    tree.dPrice = -3.75;
    // The explicit length 3 matters: without it the literal would end at the zero byte. A
    // std::string keeps that byte through the round trip, while a QString text ends there.
    tree.sRaw = std::string("a\0b", 3);
    tree.vtBytes = { 0, char(0xFF), 7 };
    tree.baBytes = QByteArray("\x00\x01", 2);
    Leaf leaf;
    leaf.iValue = 42;
    leaf.sName = QStringLiteral("上证指数");
    tree.vLeaves = { leaf, Leaf() };
    tree.vNumbers = { INT32_MIN, 0, INT32_MAX };
    tree.vNested = { { 1.0, 2.0 }, {}, { -0.5 } };
    tree.mPrices.insert(QStringLiteral("开盘"), 10.01);
    tree.mLeaves[-3] = leaf;
    tree.stLeaf = leaf;
    tree.iOmitted = 9;

    QCOMPARE(decoded<Tree>(encoded(tree)), tree);

    // The same record as a nested field and as a list element.
    struct Outer : Record<Outer>
    {
        Tree stTree;
        QList<Tree> vTrees;
        // A plain static function, because a local class cannot have member templates.
        static constexpr auto fields()
        {
            return std::make_tuple(field(0, &Outer::stTree), field(1, &Outer::vTrees));
        }
    } outer;
    outer.stTree = tree;
    // The blank Tree between two full ones shows that an element takes nothing over from the one
    // before it and that the third still starts at the right byte.
    outer.vTrees = { tree, Tree(), tree };
    const Outer back = decoded<Outer>(encoded(outer));
    QVERIFY(back.stTree == tree);
    QCOMPARE(back.vTrees.size(), 3);
    QVERIFY(back.vTrees[2] == tree);
    QVERIFY(back.vTrees[1] == Tree());
}

// A plain read merges into the target: lists grow and absent fields stay. Reading a reply into a
// used record therefore needs resetKeepingStorage or readReusing.
void TestBaseStream::readingKeepsAbsentFieldsAndAppends()
{
    IntList list;
    list.vValues = { 5 };
    const QByteArray bytes = encoded(list);

    IntList target;
    target.vValues = { 1 };
    BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    target.read(is);
    // The 1 that was there stays in front of the 5 that was read.
    QCOMPARE(target.vValues, (QList<int32_t> { 1, 5 }));

    // No data at all: every optional field keeps its value.
    Sparse sparse = decoded<Sparse>(QByteArray());
    QCOMPARE(sparse.a, -7);
    QCOMPARE(sparse.b, -7);

    // A text met as FT_ZERO reads as empty and consumes only its head.
    Leaf leaf;
    leaf.sName = QStringLiteral("old");
    // 00 is the zero iValue at tag 0 and 10 is type 0 at tag 1, where the reader wants a text.
    const QByteArray zeroText = hex("0010");
    BaseInputStream zero(zeroText.constData(), 2);
    leaf.read(zero);
    QCOMPARE(leaf.sName, QString());
    QCOMPARE(zero.buffer()->position(), size_t(2));
}

void TestBaseStream::resetRecordsReadAsFresh()
{
    // Every kind of field goes back to its declared value, nested records' included.
    Tree tree;
    tree.bFlag = true;
    tree.lBig = 1;
    tree.sRaw = "raw";
    tree.vtBytes = { 'x' };
    tree.baBytes = "b";
    tree.vLeaves = { Leaf() };
    tree.vNumbers = { 1 };
    tree.vNested = { { 1.5 } };
    tree.mPrices.insert(QStringLiteral("p"), 1);
    tree.mLeaves[1] = Leaf();
    tree.stLeaf.sName = QStringLiteral("leaf");
    tree.iOmitted = 3;
    resetKeepingStorage(tree, Tree());
    QVERIFY(tree == Tree());
    Holder holder;
    holder.stInner.a = 3;
    resetKeepingStorage(holder, Holder());
    // The inner record goes back to its declared -7 and not to 0.
    QCOMPARE(holder.stInner.a, -7);

    // A record read again after a reset holds only what was read, in the memory it owned alone.
    Leaf next;
    next.iValue = 4;
    next.sName = QStringLiteral("next");
    const QByteArray bytes = encoded(next);
    Leaf leaf;
    leaf.iValue = 9;
    leaf.sName = QString::fromLatin1("a longer name"); // its own memory, not a literal's
    // Taken through constData(), which never detaches; the address stays valid for comparison as
    // long as the text keeps its storage.
    const QChar *own = leaf.sName.constData();
    resetKeepingStorage(leaf, Leaf());
    BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    leaf.read(is);
    QVERIFY(leaf == next);
    // "next" fits where the 13 characters were, so the address stays the same only if the reset
    // kept the storage and the read wrote into it.
    QCOMPARE(leaf.sName.constData(), own);

    // Storage shared with a copy, or grown too large, is let go rather than kept.
    IntList list;
    list.vValues = { 1, 2 };
    // The copy shares the list's storage, so clearing in place would empty the copy too.
    const IntList copy = list;
    resetKeepingStorage(list, IntList());
    QVERIFY(list.vValues.isEmpty());
    QCOMPARE(copy.vValues, (QList<int32_t> { 1, 2 }));
    Leaf large;
    // 1000 characters are too many to keep: the reset must give the memory back, which shows as a
    // capacity of 0.
    large.sName = QString(1000, QLatin1Char('x'));
    resetKeepingStorage(large, Leaf());
    QVERIFY(large.sName.isEmpty());
    QCOMPARE(large.sName.capacity(), 0);
}

void TestBaseStream::readingOverKeptRecords_data()
{
    QTest::addColumn<Page>("keptPage");
    QTest::addColumn<QByteArray>("next");

    QTest::newRow("fewer rows") << pageOf(3, 1) << encoded(pageOf(1, 7));
    QTest::newRow("more rows") << pageOf(1, 1) << encoded(pageOf(3, 7));
    QTest::newRow("into a blank record") << Page() << encoded(pageOf(2, 7));
    Page blankRows = pageOf(2, 7);
    // Rows that are present but blank have to clear the kept rows' fields, which differs from
    // having no rows at all.
    blankRows.vTrees = { Tree(), Tree() };
    blankRows.sNote.clear();
    QTest::newRow("rows of blank fields") << pageOf(2, 1) << encoded(blankRows);
    QTest::newRow("no rows") << pageOf(2, 1) << encoded(Page());
    // Fields the data leaves out take their declared values, not the kept ones: the rows' tag 5,
    // the total (omitted as 0), the lists.
    QTest::newRow("absent fields") << pageOf(2, 1) << bytesOf([](BaseOutputStream &os) {
        // Writes the list by hand, since a Sparse always writes both of its fields. The bytes are
        // 18 01 0b 03 54 0c: one record with a = 42 and no tag 5, so b must read as -7.
        os.writeHead(1, FT_LIST);
        os.writeRawVarint(1);
        os.buffer()->appendByte(FT_MESSAGE_START);
        // writeHead left the tag base at 1; a list element counts its tags from 0.
        os.setLastTag(0);
        os.writeField(0, int32_t(42));
        os.buffer()->appendByte(FT_MESSAGE_STOP);
    });
    QTest::newRow("nothing") << pageOf(2, 1) << QByteArray();
}

void TestBaseStream::readingOverKeptRecords()
{
    QFETCH(Page, keptPage);
    QFETCH(QByteArray, next);
    // A fresh read of the same bytes is the reference: reading over kept data must give the same
    // record.
    const Page expected = decoded<Page>(next);
    // Decoded, so that its texts are its own and not shared with the test's table.
    Page kept = decoded<Page>(encoded(keptPage));
    // Remembers where the first row's text lies, to see after the read whether it was written in
    // place.
    const QChar *keptText
        = kept.vTrees.isEmpty() ? nullptr : kept.vTrees.first().stLeaf.sName.constData();

    BaseInputStream is(next.constData(), size_t(next.size()));
    readReusing(is, kept);
    QVERIFY(kept == expected);
    // The whole reply was consumed, and the stream has left its read-over mode.
    QCOMPARE(is.buffer()->position(), size_t(next.size()));
    QVERIFY(!is.readsOver());
    // A row read over keeps the storage of a text that fits it.
    if (keptText && !expected.vTrees.isEmpty() && !expected.vTrees.first().stLeaf.sName.isEmpty())
        QCOMPARE(kept.vTrees.first().stLeaf.sName.constData(), keptText);

    // Read over once more: the same result again.
    BaseInputStream again(next.constData(), size_t(next.size()));
    readReusing(again, kept);
    QVERIFY(kept == expected);

    // Data cut short fails as a fresh read does and leaves no half-read rows behind.
    if (next.size() > 4 && !expected.vTrees.isEmpty()) {
        // The rows come first and make up most of the bytes, so half of the data ends inside them.
        const QByteArray cut = next.left(next.size() / 2);
        const QString fresh = failureOf([&] { decoded<Page>(cut); });
        QVERIFY(!fresh.isEmpty());
        BaseInputStream broken(cut.constData(), size_t(cut.size()));
        // The same message as a fresh read gives, and the mode is switched off even when the read
        // throws.
        QCOMPARE(failureOf([&] { readReusing(broken, kept); }), fresh);
        QVERIFY(kept.vTrees.isEmpty());
        QVERIFY(!broken.readsOver());
    }
}

void TestBaseStream::readingOverLeavesHeldTexts_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("ascii, same") << QStringLiteral("SZ000001") << QStringLiteral("SZ000001");
    // Same length and a difference in the last character, so comparing lengths is not enough to
    // call the text unchanged.
    QTest::newRow("ascii, changed") << QStringLiteral("SZ000001") << QStringLiteral("SZ000002");
    QTest::newRow("utf-8, same") << QStringLiteral("星河科技") << QStringLiteral("星河科技");
    // Also equal in length, 12 UTF-8 bytes each, with the difference in the second half.
    QTest::newRow("utf-8, changed") << QStringLiteral("星河科技") << QStringLiteral("星河制药");
    QTest::newRow("shorter") << QStringLiteral("星河科技 A") << QStringLiteral("星河");
    QTest::newRow("longer") << QStringLiteral("SZ") << QStringLiteral("SZ000001 星河科技");
    QTest::newRow("to blank") << QStringLiteral("SZ000001") << QString();
    QTest::newRow("from blank") << QString() << QStringLiteral("星河");
}

void TestBaseStream::readingOverLeavesHeldTexts()
{
    // A model holds copies of a kept reply's texts while the next reply is read over it: the
    // copies keep their values, and texts that did not change stay the model's own storage.
    QFETCH(QString, before);
    QFETCH(QString, after);
    Page page = pageOf(2, 1);
    page.vTrees[1].stLeaf.sName = before;
    page.sNote = before;
    Page kept = decoded<Page>(encoded(page));
    // These copies share storage with the kept page. Writing the next reply into that storage
    // would change them too, so a shared text that changed must get new storage.
    const QString heldRow = kept.vTrees.at(1).stLeaf.sName;
    const QString heldNote = kept.sNote;

    page.vTrees[1].stLeaf.sName = after;
    page.sNote = after;
    const QByteArray next = encoded(page);
    BaseInputStream is(next.constData(), size_t(next.size()));
    readReusing(is, kept);
    QVERIFY(kept == decoded<Page>(next));
    QCOMPARE(heldRow, before);
    QCOMPARE(heldNote, before);
    // An unchanged text must not be stored anew: page and copy still point at the same characters.
    // constData() is used because data() would detach and change the address.
    if (before == after && !before.isEmpty()) {
        QCOMPARE(kept.vTrees.at(1).stLeaf.sName.constData(), heldRow.constData());
        QCOMPARE(kept.sNote.constData(), heldNote.constData());
    }
}

void TestBaseStream::unknownFieldsAreSkipped()
{
    // Tags 0, 3 (a list of records), 5 and 9 (a map); the reader knows 0 and 5.
    const QByteArray data = bytesOf([](BaseOutputStream &os) {
        os.writeField(0, int32_t(11));
        os.writeField(3, QList<Leaf> { Leaf(), Leaf() });
        os.writeField(5, int32_t(22));
        os.writeField(9, QMap<QString, double> { { QStringLiteral("k"), 1.0 } });
    });

    BaseInputStream top(data.constData(), size_t(data.size()));
    Sparse sparse;
    sparse.read(top);
    QCOMPARE(sparse.a, 11);
    QCOMPARE(sparse.b, 22);
    // At the top level the field above the highest known tag stays unconsumed.
    QVERIFY(top.buffer()->position() < size_t(data.size()));

    // Inside a nested record it is consumed with the end marker, and the outer level goes on.
    const QByteArray nested = bytesOf([&](BaseOutputStream &os) {
        os.writeHead(0, FT_MESSAGE_START);
        // The bytes can be put in as they are because they were written from tag base 0, which is
        // also where a nested record starts. Appending raw bytes leaves the stream's own tag base
        // at 0, so the next field gets a step of 1.
        os.buffer()->append(data.constData(), size_t(data.size()));
        os.buffer()->appendByte(FT_MESSAGE_STOP);
        os.writeField(1, int32_t(33));
    });
    const Holder holder = decoded<Holder>(nested);
    QCOMPARE(holder.stInner.a, 11);
    QCOMPARE(holder.stInner.b, 22);
    QCOMPARE(holder.iAfter, 33);
}

void TestBaseStream::textEndsAtFirstZeroByte()
{
    // 16 is a text at tag 1, 03 its length, then 'a', a zero byte and 'b'. All three bytes are
    // consumed, but the text is just "a".
    Leaf leaf = decoded<Leaf>(hex("1603610062"));
    QCOMPARE(leaf.sName, QStringLiteral("a"));
}

void TestBaseStream::textsDecodeAsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QByteArray("600519");
    QTest::newRow("chinese") << QStringLiteral("贵州茅台").toUtf8();
    QTest::newRow("two-byte") << QStringLiteral("café").toUtf8();
    QTest::newRow("mixed widths") << QStringLiteral("A股ＡＢ-é").toUtf8();
    // 40 characters of three bytes make 120 bytes, still below the 128 at which a length needs a
    // second varint byte.
    QTest::newRow("longer than the short path") << QStringLiteral("板块").repeated(20).toUtf8();
    QTest::newRow("lone continuation") << hex("80");
    // c1 8f would decode to U+004F, the letter O, which has to be written in one byte; the next
    // row does the same with U+0000 in three bytes.
    QTest::newRow("overlong two-byte") << hex("c18f");
    QTest::newRow("overlong three-byte") << hex("e08080");
    // ed a0 80 is U+D800, half of a surrogate pair, which UTF-8 does not allow on its own.
    QTest::newRow("surrogate") << hex("eda080");
    QTest::newRow("cut short") << hex("41e4b8");
    QTest::newRow("bad continuation") << hex("e4b841");
    // U+1F600 needs two UTF-16 units, so the text is longer than its one character.
    QTest::newRow("four-byte") << hex("f09f9880");
    QTest::newRow("invalid lead") << hex("f888");
    // Inside a text the same mark is an ordinary character, which the next row covers. The
    // expected value is taken from QString::fromUtf8 in both cases.
    QTest::newRow("byte-order mark first") << hex("efbbbf616263");
    QTest::newRow("byte-order mark inside") << hex("61efbbbf");
    QTest::newRow("non-character") << hex("efbfbf");
    QTest::newRow("non-character block") << hex("efb790");
}

// Whatever the bytes, a text reads as the general UTF-8 decoder reads them, through the record
// reader's fast path and through the general reader alike.
void TestBaseStream::textsDecodeAsUtf8()
{
    QFETCH(QByteArray, bytes);
    const QString expected = QString::fromUtf8(bytes);
    // A text field at tag 1 built by hand. The length is a single byte, which is a correct varint
    // only up to 127, so a longer row would need a real varint here.
    const QByteArray field = hex("16") + char(bytes.size()) + bytes;
    QString fresh = decoded<Leaf>(field).sName;
    QCOMPARE(fresh, expected);
    // A new text's storage is built by the reader, not by Qt: it has to behave as Qt's own when
    // shared, detached, grown and shrunk.
    QCOMPARE(fresh.utf16()[fresh.size()], ushort(0));
    QString copy = fresh;
    QVERIFY(copy.isSharedWith(fresh));
    // Appending to the copy must detach it and leave the first text as it was.
    copy.append(QLatin1Char('x'));
    QCOMPARE(fresh, expected);
    QCOMPARE(copy, expected + QLatin1Char('x'));
    fresh.append(expected);
    // squeeze() and reserve() make Qt reallocate the block, so the storage must be laid out and
    // allocated the way Qt expects.
    fresh.squeeze();
    fresh.reserve(fresh.size() + 64);
    fresh.append(QLatin1Char('y'));
    QCOMPARE(fresh, expected + expected + QLatin1Char('y'));
    BaseInputStream is(field.constData(), size_t(field.size()));
    QString text;
    is.readField(1, text, true);
    QCOMPARE(text, expected);
    // Read again into storage it owns, as a reused record does.
    BaseInputStream again(field.constData(), size_t(field.size()));
    again.readField(1, text, true);
    QCOMPARE(text, expected);
}

// A long list's own texts (codes) among texts that keep coming back (industries), some of which
// agree in their length and first and last bytes: every text reads back exactly, and the repeated
// ones end up sharing one storage instead of being decoded and allocated row after row.
void TestBaseStream::repeatedTextsInALongList()
{
    // Fixed traps come first: two texts of 20 bytes that differ only in the middle, then one of 31
    // and one of 32 bytes, on either side of the length checked below.
    QStringList repeated = { QStringLiteral("A"), QStringLiteral("AB"),
        QStringLiteral("abcdefgh-XY-12345678"), QStringLiteral("abcdefgh-YX-12345678"),
        QStringLiteral("a plate name of thirty-one byte"),
        QStringLiteral("a plate name of thirty-two bytes") };
    // Made-up words of two to four characters from a small stock of syllables, as the names,
    // industries and plates of a market list are.
    QRandomGenerator random(20200813);
    const auto word = [&](int length) {
        QString text;
        // Characters run from U+4E00 to U+5CC7 in steps of 97; each takes three UTF-8 bytes, so a
        // word has at most 12.
        for (int c = 0; c < length; ++c)
            text += QChar(0x4E00 + random.bounded(40) * 97);
        return text;
    };
    while (repeated.size() < 40)
        repeated << word(2 + int(random.bounded(3)));
    Tree tree;
    for (int i = 0; i < 1000; ++i) {
        // Each row's own texts: code, name and initials; then its industry and a plate.
        const QStringList texts = { QStringLiteral("0101%1").arg(600000 + i * 3),
            word(3 + int(random.bounded(2))), QStringLiteral("KJ%1").arg(i),
            repeated.at(int(random.bounded(10))), repeated.at(10 + int(random.bounded(30))) };
        for (const QString &text : texts) {
            Leaf leaf;
            leaf.sName = text;
            tree.vLeaves.append(leaf);
        }
    }
    const Tree back = decoded<Tree>(encoded(tree));
    QCOMPARE(back.vLeaves.size(), tree.vLeaves.size());
    for (int i = 0; i < tree.vLeaves.size(); ++i)
        QCOMPARE(back.vLeaves.at(i).sName, tree.vLeaves.at(i).sName);

    // In the second half, a repeated short text mostly shares the storage of its last reading.
    QHash<QString, const QChar *> last;
    int shared = 0;
    int counted = 0;
    for (int i = 0; i < back.vLeaves.size(); ++i) {
        const QString &text = back.vLeaves.at(i).sName;
        // Indexes 3 and 4 of each group of five are the repeated texts. The first half of the list
        // is left out of the count, as are texts above 31 bytes.
        if (i % 5 >= 3 && i > back.vLeaves.size() / 2 && text.toUtf8().size() <= 31) {
            ++counted;
            shared += last.value(text) == text.constData();
        }
        last.insert(text, text.constData());
    }
    // Nine in ten is enough, so a repeated text may now and then be decoded anew.
    QVERIFY2(shared >= counted * 9 / 10,
        qPrintable(QStringLiteral("%1 of %2 shared").arg(shared).arg(counted)));
}

void TestBaseStream::errors_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // The failing call runs while the table is built. Messages are compared letter for letter, odd
    // spelling included, so a change to the reader's wording has to be made here too.
    auto row = [](const char *name, const std::function<void()> &f, const char *expected) {
        QTest::newRow(name) << failureOf(f) << QString::fromLatin1(expected);
    };
    // The field is optional, but that excuses absence and not a wrong type: 06 is a text where
    // iValue wants an integer. The last number of the message, 6, is the type that was met.
    row(
        "type mismatch on an optional field", [] { decoded<Leaf>(hex("0600")); },
        "BaseInputStream field type mismatch:0 0 3 6");
    row(
        "float met as varint",
        [] {
            const QByteArray data = hex("0302");
            BaseInputStream is(data.constData(), 2);
            float f;
            is.readField(0, f, false);
        },
        "BaseInputStream field type mismatch:0 4 255 3");
    row(
        "required field absent", [] { decoded<NeedsTag2>(hex("0302")); },
        "BaseInputStream field not found : 2 0 3");
    // The set top bit of 80 announces another byte, and there is none.
    row(
        "data ends inside a varint", [] { decoded<Leaf>(hex("0380")); },
        "read Variable-length Buffer overflow");
    row(
        "varint of 11 bytes", [] { decoded<Leaf>(hex("03ffffffffffffffffffff01")); },
        "Variable-length int over 10 bytes");
    // Tag 0 of the inner record is read, then the data ends where an end marker or another field
    // should be.
    row(
        "nested record without end marker", [] { decoded<Holder>(hex("0b0302")); },
        "BaseInputStream Find Filed (FT_MESSAGE_STOP) Fault");
    row(
        "list of the wrong element type", [] { decoded<IntList>(hex("0801060161")); },
        "type mismatch11111");
    // The type byte 36 says integer to text, while the map wants text for both.
    row(
        "map of the wrong types", [] { decoded<TextMap>(hex("0a01360200")); },
        "BaseInputStream::read map:type mismactch");
}

void TestBaseStream::errors()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// In these rows the first field's tag is 1, whether the head is short (step 1 from 0) or long (00
// 01). The test relies on that when it puts its own leading byte in front.
void TestBaseStream::hostileInput_data()
{
    QTest::addColumn<QByteArray>("data");

    // Each row is fed to a record that does not know tag 1, so the field must be skipped,
    // and to one that reads it; both must fail cleanly.
    QTest::newRow("wire type 13") << hex("1d00");
    QTest::newRow("wire type 15 long head") << hex("ff0001");
    // The long head needs two tag bytes and has one.
    QTest::newRow("long head cut short") << hex("f300");
    QTest::newRow("float cut short") << hex("143f80");
    QTest::newRow("double cut short") << hex("153ff0000000");
    QTest::newRow("text longer than data") << hex("16056162");
    // Nine bytes of 80 and a 01 give 2^63, which turns negative in a signed 64-bit length.
    QTest::newRow("text length of 2^63") << hex("1680808080808080808001");
    // The count is 4294967295 with no element behind it; the reader must not set aside memory on
    // the word of the count.
    QTest::newRow("list count beyond data") << hex("18ffffffff0f03");
    QTest::newRow("list without element type") << hex("1801");
    // Elements of type 0 take no bytes, so the size of the data puts no bound on such a count.
    QTest::newRow("list of payloadless elements") << hex("1802000000");
    QTest::newRow("list of end markers") << hex("18050c0c0c0c0c");
    // The type byte 13 means keys of type 1, which have no payload, and integer values.
    QTest::newRow("map of payloadless keys") << hex("1a02130000");
    // ff 7f is a count of 16383, with the types given and no pair after them.
    QTest::newRow("map count beyond data") << hex("1aff7f66");
    QTest::newRow("element type 13 in a list") << hex("18020d0000");
    // Each byte opens another record at tag 1, and none is closed.
    QByteArray deep;
    for (int i = 0; i < 200; ++i)
        deep += hex("1b");
    QTest::newRow("records nested 200 deep") << deep;
    // Each level is a list of one element, itself a list; the data ends before the innermost
    // element type.
    QByteArray deepLists = hex("1801");
    for (int i = 0; i < 200; ++i)
        deepLists += hex("0801");
    QTest::newRow("lists nested 200 deep") << deepLists;
}

void TestBaseStream::hostileInput()
{
    QFETCH(QByteArray, data);

    // Skipping (the field is unknown at tag 1; Sparse wants 0 and 5).
    QString skipFailure = failureOf([&] { decoded<Holder>(hex("0b") + data); });
    QVERIFY2(!skipFailure.isEmpty(), "skipping hostile data must fail");

    // Reading into typed targets of every container kind.
    struct Wants1 : Record<Wants1>
    {
        QList<Nest> vNests;
        static constexpr auto fields() { return std::make_tuple(field(1, &Wants1::vNests)); }
    };
    struct Wants1Text : Record<Wants1Text>
    {
        QString s;
        static constexpr auto fields() { return std::make_tuple(field(1, &Wants1Text::s)); }
    };
    struct Wants1Map : Record<Wants1Map>
    {
        QMap<QString, QString> m;
        static constexpr auto fields() { return std::make_tuple(field(1, &Wants1Map::m)); }
    };
    bool anyFailed = false;
    // The leading 00 is a zero at tag 0, unknown to all three records, so they skip it and then
    // meet the data at tag 1. The check needs one of the three to throw, since a row's wire type
    // suits at most one of these targets.
    for (const auto &read :
        std::initializer_list<std::function<void()>> { [&] { decoded<Wants1>(hex("00") + data); },
            [&] { decoded<Wants1Text>(hex("00") + data); },
            [&] { decoded<Wants1Map>(hex("00") + data); } }) {
        const QString failure = failureOf(read);
        anyFailed = anyFailed || !failure.isEmpty();
    }
    QVERIFY(anyFailed);
}

void TestBaseStream::bufferGrowth()
{
    BaseBufferW buffer;
    QCOMPARE(buffer.capacity(), size_t(512));
    const QByteArray filler(500, 'x');
    buffer.append(filler.constData(), 500);
    QCOMPARE(buffer.capacity(), size_t(512));
    buffer.append(filler.constData(), 12); // 500 + 12 is not below 512
    QCOMPARE(buffer.capacity(), size_t(1024));
    QCOMPARE(buffer.size(), size_t(512));
    // Growing must carry over the bytes already written; both pieces are read back as one run.
    QCOMPARE(QByteArray(buffer.data(), 512), QByteArray(512, 'x'));

    BaseBufferW fresh;
    const QByteArray large(2000, 'y');
    fresh.append(large.constData(), 2000);
    // 2000 bytes would not fit after a mere doubling to 1024 either; the expected 5024 is (512 +
    // 2000) * 2.
    QCOMPARE(fresh.capacity(), size_t(5024));

    BaseBufferW exact;
    const QByteArray filler511(511, 'z');
    exact.append(filler511.constData(), 511);
    // 511 is below 512, so the buffer is not grown yet; one more byte fills it and does it.
    QCOMPARE(exact.capacity(), size_t(512));
    exact.appendByte(0); // always one spare byte
    QCOMPARE(exact.capacity(), size_t(1024));

    // reset() forgets the contents but keeps the memory, so a buffer used again need not grow
    // anew.
    fresh.reset();
    QCOMPARE(fresh.size(), size_t(0));
    QCOMPARE(fresh.capacity(), size_t(5024));
}

// Runs the tests with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestBaseStream)
#include "tst_basestream.moc"
