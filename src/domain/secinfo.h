#pragma once

#include "tars/record.h"

namespace Viroz {

// A plate to which a security belongs.
class PlateInfo : public Quelt::protocol::Record<PlateInfo>
{
public:
    QString sDtSecCode;
    QString sExtra;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &PlateInfo::sDtSecCode),
                               field(1, &PlateInfo::sExtra));
    }
    // clang-format on
};

// A concept entry of a security.
class ConcInfo : public Quelt::protocol::Record<ConcInfo>
{
public:
    QString sExtra1;
    QString sExtra2;
    QString sExtra3;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ConcInfo::sExtra1),
                               field(1, &ConcInfo::sExtra2),
                               field(2, &ConcInfo::sExtra3));
    }
    // clang-format on
};

class SecBaseInfo : public Quelt::protocol::Record<SecBaseInfo>
{
public:
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecBaseInfo::sExtra1),
                               field(1, &SecBaseInfo::sExtra2));
    }
    // clang-format on
};

class SecStatusInfo : public Quelt::protocol::Record<SecStatusInfo>
{
public:
    int32_t iExtra = 0;
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecStatusInfo::iExtra),
                               field(1, &SecStatusInfo::sExtra1),
                               field(2, &SecStatusInfo::sExtra2));
    }
    // clang-format on
};

class SecCoordsInfo : public Quelt::protocol::Record<SecCoordsInfo>
{
public:
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecCoordsInfo::sExtra1),
                               field(1, &SecCoordsInfo::sExtra2));
    }
    // clang-format on
};

// One security as the server's security master knows it. The client reads only the code and
// the name; everything else is carried along.
class SecInfo : public Quelt::protocol::Record<SecInfo>
{
public:
    QString sDtSecCode;
    QString sName;
    PlateInfo stPlateInfo;
    QList<ConcInfo> vConcInfo;
    QMap<int32_t, QString> mExtra;
    QList<SecBaseInfo> vSecBaseInfo;
    QList<SecStatusInfo> vSecStatusInfo;
    QList<PlateInfo> vPlateInfo;
    SecCoordsInfo stSecCoordsInfo;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecInfo::sDtSecCode),
                               field(1, &SecInfo::sName),
                               field(2, &SecInfo::stPlateInfo),
                               field(3, &SecInfo::vConcInfo),
                               field(4, &SecInfo::mExtra),
                               field(5, &SecInfo::vSecBaseInfo),
                               field(6, &SecInfo::vSecStatusInfo),
                               field(7, &SecInfo::vPlateInfo),
                               field(8, &SecInfo::stSecCoordsInfo));
    }
    // clang-format on
};

} // namespace Viroz

// A plain encodable value outside the record hierarchy: no base class, no virtual functions.
class SecCode
{
public:
    QString sCode;
    int32_t iExtra1 = 99;
    int32_t iExtra2 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecCode::sCode),
                               field(1, &SecCode::iExtra1),
                               field(2, &SecCode::iExtra2));
    }
    // clang-format on

    void write(Quelt::protocol::BaseOutputStream &os) const
    {
        Quelt::protocol::writeFields(os, *this);
    }
    void read(Quelt::protocol::BaseInputStream &is) { Quelt::protocol::readFields(is, *this); }

    friend bool operator==(const SecCode &a, const SecCode &b)
    {
        return Quelt::protocol::fieldsEqual(a, b);
    }
    friend bool operator!=(const SecCode &a, const SecCode &b) { return !(a == b); }
};
