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
    template<typename Self = PlateInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sExtra));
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
    template<typename Self = ConcInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra1),
                               field(1, &Self::sExtra2),
                               field(2, &Self::sExtra3));
    }
    // clang-format on
};

class SecBaseInfo : public Quelt::protocol::Record<SecBaseInfo>
{
public:
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    template<typename Self = SecBaseInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra1),
                               field(1, &Self::sExtra2));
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
    template<typename Self = SecStatusInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra),
                               field(1, &Self::sExtra1),
                               field(2, &Self::sExtra2));
    }
    // clang-format on
};

class SecCoordsInfo : public Quelt::protocol::Record<SecCoordsInfo>
{
public:
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    template<typename Self = SecCoordsInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra1),
                               field(1, &Self::sExtra2));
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
    template<typename Self = SecInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sName),
                               field(2, &Self::stPlateInfo),
                               field(3, &Self::vConcInfo),
                               field(4, &Self::mExtra),
                               field(5, &Self::vSecBaseInfo),
                               field(6, &Self::vSecStatusInfo),
                               field(7, &Self::vPlateInfo),
                               field(8, &Self::stSecCoordsInfo));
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
    template<typename Self = SecCode>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sCode),
                               field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2));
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
