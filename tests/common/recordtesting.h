#pragma once

// Generic checks for declarative records: fill every listed field with a value unlike its
// default, write, read into a fresh record and compare field by field.

#include "tars/mapprotolite.h"
#include "tars/record.h"

#include <QTest>

#include <type_traits>

namespace RecordTesting {

using namespace Quelt::protocol;

template<typename R, typename = void>
struct HasFields : std::false_type
{
};
template<typename R>
struct HasFields<R, std::void_t<decltype(R::fields())>> : std::true_type
{
};

template<typename T>
struct IsList : std::false_type
{
};
template<typename T>
struct IsList<QList<T>> : std::true_type
{
};
template<typename T>
struct IsList<QVector<T>> : std::true_type
{
};
template<typename T>
struct IsList<std::vector<T>> : std::bool_constant<!std::is_same_v<T, char>>
{
};

template<typename T>
struct IsMap : std::false_type
{
};
template<typename K, typename V>
struct IsMap<QMap<K, V>> : std::true_type
{
};
template<typename K, typename V>
struct IsMap<std::map<K, V>> : std::true_type
{
};

template<typename R>
void fillRecord(R &record, int seed);

// A value that differs from any default; seed varies it between fields and elements.
template<typename T>
void fillValue(T &value, int seed)
{
    if constexpr (std::is_same_v<T, bool>) {
        value = true;
    } else if constexpr (std::is_enum_v<T>) {
        value = T(1 + seed % 3);
    } else if constexpr (std::is_integral_v<T>) {
        // Negative for signed widths, to exercise zig-zag.
        value = std::is_signed_v<T> ? T(-(1 + seed % 100)) : T(1 + seed % 200);
    } else if constexpr (std::is_floating_point_v<T>) {
        value = T(seed) + T(0.25);
    } else if constexpr (std::is_same_v<T, QString>) {
        value = QStringLiteral("值%1").arg(seed);
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = "s" + std::to_string(seed);
    } else if constexpr (std::is_same_v<T, std::vector<char>>) {
        value = { char(seed), '\0', char(0xFF) };
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        value = QByteArray("\x01\x00\xFF", 3) + QByteArray::number(seed);
    } else if constexpr (IsList<T>::value) {
        typename T::value_type a {}, b {};
        fillValue(a, seed + 1);
        fillValue(b, seed + 2);
        value.push_back(a);
        value.push_back(b);
    } else if constexpr (IsMap<T>::value) {
        typename T::key_type k1 {}, k2 {};
        typename T::mapped_type v1 {}, v2 {};
        fillValue(k1, seed + 1);
        fillValue(k2, seed + 2);
        fillValue(v1, seed + 3);
        fillValue(v2, seed + 4);
        value[k1] = v1;
        value[k2] = v2;
    } else if constexpr (isRecord<T>) {
        fillRecord(value, seed + 1);
    } else {
        static_assert(sizeof(T) == 0, "no filler for this field type");
    }
}

template<typename R>
void fillRecord(R &record, int seed)
{
    static_assert(HasFields<R>::value, "record without a field list");
    int n = seed * 7;
    forEachField(record, [&](const auto &, auto &member) { fillValue(member, ++n); });
}

template<typename R>
QByteArray encode(const R &record)
{
    BaseOutputStream os;
    record.write(os);
    return QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

template<typename R>
R decode(const QByteArray &bytes)
{
    R record;
    BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    record.read(is);
    return record;
}

// Writes a record with every field set, reads it back into a fresh record and compares.
// Also checks that the record survives as a nested field and as the "rsp" of a packet.
template<typename R>
bool roundTrips(QString *why = nullptr)
{
    R original;
    if constexpr (std::tuple_size_v<decltype(R::fields())> == 0) {
        // A record with nothing on the wire: it must stay that way.
        if (why)
            *why = QStringLiteral("a record without fields wrote bytes");
        return encode(original).isEmpty();
    }
    fillRecord(original, 1);
    if (original == R()) {
        if (why)
            *why = QStringLiteral("filling changed no field");
        return false;
    }
    const R direct = decode<R>(encode(original));
    if (!(direct == original)) {
        if (why)
            *why = QStringLiteral("top-level round trip differs");
        return false;
    }
    tars::MapField named;
    named.write(QStringLiteral("rsp"), original);
    R nested;
    named.read(QStringLiteral("rsp"), nested);
    if (!(nested == original)) {
        if (why)
            *why = QStringLiteral("nested round trip differs");
        return false;
    }
    return true;
}

template<typename... R>
struct RecordList
{
};

// Adds one data row per record class: QFETCH(bool, ok) and QFETCH(QString, why).
template<typename... R>
void addRoundTripRows(RecordList<R...>, const QStringList &names)
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("why");
    int i = 0;
    (
        [&] {
            QString why;
            const bool ok = roundTrips<R>(&why);
            QTest::newRow(qPrintable(names.value(i++))) << ok << why;
        }(),
        ...);
}

// The test function of a table filled by ADD_ROUND_TRIP_ROWS.
inline void verifyRoundTripRow()
{
    QFETCH(bool, ok);
    QFETCH(QString, why);
    QVERIFY2(ok, qPrintable(why));
}

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

inline QStringList namesOf(const char *commaSeparated)
{
    QStringList names = QString::fromLatin1(commaSeparated).split(QLatin1Char(','));
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

} // namespace RecordTesting

// Names records whose round trip a test checks by hand (their wire form depends on values the
// generic filler cannot choose); the record catalog accepts them as covered.
#define RECORDS_TESTED_BY_HAND(...) static_assert(true, "")

// In a _data() function: one row per record class, e.g.
//     ADD_ROUND_TRIP_ROWS(Viroz::SecQuote, Viroz::QuoteReq, Viroz::QuoteRsp);
#define ADD_ROUND_TRIP_ROWS(...)                                                                   \
    RecordTesting::addRoundTripRows(                                                               \
        RecordTesting::RecordList<__VA_ARGS__>(), RecordTesting::namesOf(#__VA_ARGS__))
