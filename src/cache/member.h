#pragma once

#include <QtGlobal>

namespace Viroz {

// The membership of a signed-in account.
class Member
{
public:
    qint32 iMemberType = 0;
    qint64 lMemberStartTime = 0;
    qint64 lMemberEndTime = 0;
};

} // namespace Viroz
