#pragma once

#include "tars/record.h"

namespace Viroz {

// The session ticket of a signed-in user.
class AccountTicket : public Quelt::protocol::Record<AccountTicket>
{
public:
    std::vector<char> vtTicket;
    QString sTicket;

    template<typename Self = AccountTicket>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vtTicket), field(1, &Self::sTicket));
    }

    // "stAccountTicket":{"sTicket":"<ticket>"}, the fragment handed to embedded web pages.
    QString writeToJsonString() const;
    // 'dtticket':'<ticket>'
    QString writeToMacJsonString() const;
};

} // namespace Viroz
