#pragma once

// Declarative records. A record declares its members with their types and defaults, then lists
// its encoded fields once in fields(), in the order of its tags:
//
//     class UserInfo : public Quelt::protocol::Record<UserInfo>
//     {
//     public:
//         std::vector<char> vtGuid;
//         QString sExtra3;
//         uint32_t iAccountId = 0;
//
//         static constexpr auto fields()
//         {
//             return std::make_tuple(field(0, &UserInfo::vtGuid),
//                                    field(3, &UserInfo::sExtra3, OmitEmpty),
//                                    field(5, &UserInfo::iAccountId));
//         }
//     };
//
// write, read, equality and the generic test filler are all derived from that one list.
// A record whose wire form cannot be said this way overrides write or read by hand and still
// lists its fields, so that the generic tests and comparisons see them.

#include "tars/basestream.h"

#include <tuple>
#include <utility>

namespace Quelt::protocol {

enum FieldFlag : uint8_t {
    Optional = 0,
    Required = 1, // reading fails when the field is absent
    OmitEmpty = 2, // not written when empty, 0 or false
};

template<typename Owner, typename T>
struct FieldSpec
{
    using Type = T;
    uint16_t tag;
    T Owner::*member;
    uint8_t flags;
};

template<typename Owner, typename T>
constexpr FieldSpec<Owner, T> field(uint16_t tag, T Owner::*member, uint8_t flags = Optional)
{
    return { tag, member, flags };
}

template<typename R>
void writeFields(BaseOutputStream &os, const R &record)
{
    const uint16_t saved = os.lastTag();
    os.setLastTag(0);
    std::apply(
        [&](const auto &...spec) {
            (
                [&](const auto &f) {
                    const auto &value = record.*(f.member);
                    using T = std::decay_t<decltype(value)>;
                    if ((f.flags & OmitEmpty) && Codec<T>::isEmpty(value))
                        return;
                    Codec<T>::writeField(os, f.tag, value);
                }(spec),
                ...);
        },
        R::fields());
    os.setLastTag(saved);
}

template<typename R>
void readFields(BaseInputStream &is, R &record)
{
    const uint16_t saved = is.lastTag();
    is.setLastTag(0);
    std::apply(
        [&](const auto &...spec) {
            (is.readField(spec.tag, record.*(spec.member), (spec.flags & Required) != 0), ...);
        },
        R::fields());
    is.setLastTag(saved);
}

template<typename R>
bool fieldsEqual(const R &a, const R &b)
{
    return std::apply(
        [&](const auto &...spec) { return ((a.*(spec.member) == b.*(spec.member)) && ...); },
        R::fields());
}

// Calls f(spec, member) for every listed field of record, in tag order.
template<typename R, typename F>
void forEachField(R &record, F &&f)
{
    std::apply([&](const auto &...spec) { (f(spec, record.*(spec.member)), ...); },
        std::decay_t<R>::fields());
}

template<typename Derived>
class Record : public Message
{
public:
    void write(BaseOutputStream &os) const override
    {
        writeFields(os, static_cast<const Derived &>(*this));
    }
    void read(BaseInputStream &is) override { readFields(is, static_cast<Derived &>(*this)); }

    friend bool operator==(const Derived &a, const Derived &b) { return fieldsEqual(a, b); }
    friend bool operator!=(const Derived &a, const Derived &b) { return !fieldsEqual(a, b); }
};

// A request: a record that also names the service and function it is sent to. The two names
// travel in the packet, not in the record's own bytes.
template<typename Derived>
class Request : public Record<Derived>
{
public:
    const QString &servantName() const { return m_servantName; }
    const QString &funcName() const { return m_funcName; }
    void setServantName(const QString &name) { m_servantName = name; }
    void setFuncName(const QString &name) { m_funcName = name; }

protected:
    Request(const QString &servant, const QString &func)
        : m_servantName(servant)
        , m_funcName(func)
    { }

private:
    QString m_servantName;
    QString m_funcName;
};

} // namespace Quelt::protocol
