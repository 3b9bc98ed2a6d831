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

} // namespace Quelt::protocol
