#pragma once

#include "tars/record.h"

namespace Viroz {

// The client identity attached to requests that need to know who asks.
class UserInfo : public Quelt::protocol::Record<UserInfo>
{
public:
    std::vector<char> vtGuid;
    QString sClientInfo;
    QString sExtra2;
    QString sExtra3;
    QString sAppId;
    uint32_t iAccountId = 0;
    QString sExtra7;
    int32_t iExtra8 = 0;
    bool bExtra9 = false;
    QString sExtra10;
    QString sExtra11;
    QString sExtra12;
    QString sExtra13;
    std::map<int32_t, QString> mExtra6;

    template<typename Self = UserInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vtGuid), field(1, &Self::sClientInfo),
            field(2, &Self::sExtra2), field(3, &Self::sExtra3, OmitEmpty), field(4, &Self::sAppId),
            field(5, &Self::iAccountId), field(6, &Self::mExtra6, OmitEmpty),
            field(7, &Self::sExtra7), field(8, &Self::iExtra8), field(9, &Self::bExtra9),
            field(10, &Self::sExtra10), field(11, &Self::sExtra11), field(12, &Self::sExtra12),
            field(13, &Self::sExtra13));
    }

    // The identity of this device and application for the given account.
    static UserInfo getUserInfo(unsigned int accountId);
};

} // namespace Viroz
