#pragma once

// Emptying a record for reading another into it, keeping the memory of its texts and lists.

#include "tars/record.h"

namespace Quelt::protocol {

namespace detail {

// Texts and lists longer than this give their storage back rather than keep it for reuse.
constexpr int kKeptStorage = 256;

template<typename T>
struct IsQtList : std::false_type
{
};
template<typename T>
struct IsQtList<QList<T>> : std::true_type
{
};
template<typename T>
struct IsQtList<QVector<T>> : std::true_type
{
};

template<typename T>
void resetMember(T &member, const T &blank);

} // namespace detail

// Gives every listed field of record the value it has in blank, as record = blank would, except
// that an empty text or list keeps the storage it owns alone (up to a bound): a record read again
// and again then reads into the same memory instead of allocating afresh.
template<typename R>
void resetKeepingStorage(R &record, const R &blank)
{
    std::apply(
        [&](const auto &...spec) {
            (detail::resetMember(record.*(spec.member), blank.*(spec.member)), ...);
        },
        fieldsOf<R>);
}

namespace detail {

template<typename T>
struct IsRecordList : std::false_type
{
};
template<typename T>
struct IsRecordList<QList<T>> : std::bool_constant<readsByFieldList<T>>
{
};
template<typename T>
struct IsRecordList<QVector<T>> : std::bool_constant<readsByFieldList<T>>
{
};
template<typename T>
struct IsRecordList<std::vector<T>> : std::bool_constant<readsByFieldList<T>>
{
};

// Reads a list body over the records the list holds: each kept one is read again in place, its
// texts into the storage they have (see BaseInputStream::readsOver), those beyond the new count
// go, new ones are appended. A list that fails half-read is left empty.
template<typename List>
void readListOver(BaseInputStream &is, List &list)
{
    using T = std::decay_t<decltype(list[0])>;
    BaseInputStream::DepthGuard guard(is);
    const uint64_t count = Codec<List>::readCountAndType(is);
    if (uint64_t(list.size()) > count)
        list.erase(list.begin() + decltype(list.size())(count), list.end());
    const size_t kept = size_t(list.size());
    const bool over = is.readsOver();
    is.setReadsOver(true);
    try {
        for (size_t i = 0; i < kept; ++i)
            Codec<T>::readBody(is, list[decltype(list.size())(i)]);
        Codec<List>::appendElements(is, list, count - kept);
    } catch (...) {
        is.setReadsOver(over);
        list.clear();
        throw;
    }
    is.setReadsOver(over);
}

template<typename T>
void resetMember(T &member, const T &blank)
{
    if constexpr (std::is_same_v<T, QString> || IsQtList<T>::value) {
        if (blank.isEmpty() && member.isDetached() && member.size() <= kKeptStorage) {
            if constexpr (std::is_same_v<T, QString>)
                member.resize(0);
            else
                member.erase(member.begin(), member.end());
        } else {
            member = blank;
        }
    } else if constexpr (isRecord<T> && !std::is_abstract_v<T>) {
        resetKeepingStorage(member, blank);
    } else {
        member = blank;
    }
}

} // namespace detail

// Reads a record's fields (as its read does) into record, with the result of reading them into
// a blank one, but over the memory it holds: its lists of records keep their rows, and the rows
// their texts, which are read over instead of freed and allocated again. A caller that decodes
// one reply after another into the same record takes nothing from the heap for rows of the same
// shape.
template<typename R>
void readReusing(BaseInputStream &is, R &record)
{
    static const R blank {};
    if constexpr (!detail::readsByFieldList<R>) {
        resetKeepingStorage(record, blank);
        record.read(is);
    } else {
        const uint16_t saved = is.lastTag();
        is.setLastTag(0);
        std::apply(
            [&](const auto &...spec) {
                const auto readOne = [&](const auto &f) {
                    auto &value = record.*(f.member);
                    using T = std::decay_t<decltype(value)>;
                    const bool required = (f.flags & Required) != 0;
                    if constexpr (detail::IsRecordList<T>::value) {
                        if (is.skipToField(f.tag, FT_LIST, FT_NONE, required) == FT_NONE)
                            value.clear();
                        else
                            detail::readListOver(is, value);
                    } else if constexpr (std::is_same_v<T, QString>) {
                        // Read over, as the rows' texts are: one that did not change stays.
                        const uint8_t type = is.skipToField(
                            f.tag, Codec<T>::kAcceptA, Codec<T>::kAcceptB, required);
                        if (type == FT_NONE)
                            value = blank.*(f.member);
                        else
                            Codec<T>::readPayload(is, type, value);
                    } else {
                        detail::resetMember(value, blank.*(f.member));
                        is.readField(f.tag, value, required);
                    }
                };
                (readOne(spec), ...);
            },
            fieldsOf<R>);
        is.setLastTag(saved);
    }
}

} // namespace Quelt::protocol
