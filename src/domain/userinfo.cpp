#include "domain/userinfo.h"

#include "domain/clientidentity.h"
#include "tars/recordcodec.h"

namespace Viroz {

UserInfo UserInfo::getUserInfo(unsigned int accountId)
{
    UserInfo info;
    info.iAccountId = accountId;
    const QByteArray guid = ClientIdentity::deviceGuid();
    info.vtGuid.assign(guid.constBegin(), guid.constEnd());
    info.sClientInfo.clear();
    info.sExtra7.clear();
    info.sExtra13.clear();
    info.bExtra9 = true;
    info.sAppId = ClientIdentity::appId();
    return info;
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::UserInfo>;
