#pragma once

// The watch list as it travels between the client and the portfolio service. Times are seconds
// since 1970 UTC; -1 means "not set".

#include "domain/accountticket.h"
#include "domain/userinfo.h"
#include "tars/record.h"

#include <QMetaType>

namespace Viroz {

// The comment of a watched security.
class CommentInfo : public Quelt::protocol::Record<CommentInfo>
{
public:
    std::string sComment;
    int32_t iCreateTime = -1;
    int32_t iUpdateTime = -1;

    // clang-format off
    template<typename Self = CommentInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sComment),
                               field(1, &Self::iCreateTime),
                               field(2, &Self::iUpdateTime));
    }
    // clang-format on
};

// One watched security. Deleted entries stay in the list with bIsDel set.
class ProSecInfo : public Quelt::protocol::Record<ProSecInfo>
{
public:
    QString sDtSecCode;
    float fExtra1 = 0;
    float fExtra2 = 0;
    float fExtra3 = 0;
    float fExtra4 = 0;
    bool bExtra1 = false;
    bool bExtra2 = false;
    bool bIsDel = false;
    int32_t iCreateTime = -1;
    int32_t iUpdateTime = -1;
    QString sName;
    bool bExtra3 = false;
    bool bExtra4 = false;
    bool bExtra5 = false;
    std::vector<int32_t> vExtra1;
    float fExtra5 = 0;
    float fExtra6 = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    std::vector<int32_t> vExtra2;
    // Declared last, but travels at tag 12.
    CommentInfo stComment;

    // clang-format off
    template<typename Self = ProSecInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::fExtra1),
                               field(2, &Self::fExtra2),
                               field(3, &Self::fExtra3),
                               field(4, &Self::fExtra4),
                               field(5, &Self::bExtra1),
                               field(6, &Self::bExtra2),
                               field(7, &Self::bIsDel),
                               field(8, &Self::iCreateTime),
                               field(9, &Self::iUpdateTime),
                               field(10, &Self::sName),
                               field(11, &Self::bExtra3),
                               field(12, &Self::stComment),
                               field(13, &Self::bExtra4),
                               field(14, &Self::bExtra5),
                               field(15, &Self::vExtra1),
                               field(16, &Self::fExtra5),
                               field(17, &Self::fExtra6),
                               field(18, &Self::fExtra7),
                               field(19, &Self::fExtra8),
                               field(20, &Self::vExtra2));
    }
    // clang-format on
};

// One watched subject; kept and uploaded, never shown.
class SubjectInfo : public Quelt::protocol::Record<SubjectInfo>
{
public:
    QString sDtSecCode;
    bool bIsDel = false;
    int32_t iCreateTime = -1;
    int32_t iUpdateTime = -1;
    QString sName;
    int64_t lExtra = 0;

    // clang-format off
    template<typename Self = SubjectInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::bIsDel),
                               field(2, &Self::iCreateTime),
                               field(3, &Self::iUpdateTime),
                               field(4, &Self::sName),
                               field(5, &Self::lExtra));
    }
    // clang-format on
};

// One member of a group.
class GroupSecInfo : public Quelt::protocol::Record<GroupSecInfo>
{
public:
    QString sDtSecCode;
    int32_t iUpdateTime = -1;
    bool bIsDel = false;
    int64_t lExtra = 0;

    // clang-format off
    template<typename Self = GroupSecInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::iUpdateTime),
                               field(2, &Self::bIsDel),
                               field(3, &Self::lExtra));
    }
    // clang-format on
};

// A user-defined group. Members, renames and deletions refer to it by sGroupId.
class GroupInfo : public Quelt::protocol::Record<GroupInfo>
{
public:
    std::string sGroupName;
    bool bIsDel = false;
    int32_t iCreateTime = 0;
    int32_t iUpdateTime = -1;
    QList<GroupSecInfo> vGroupSecInfo;
    int64_t lExtra = 0;
    QString sGroupId;

    // clang-format off
    template<typename Self = GroupInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sGroupName),
                               field(1, &Self::bIsDel),
                               field(2, &Self::iCreateTime),
                               field(3, &Self::iUpdateTime),
                               field(4, &Self::vGroupSecInfo),
                               field(5, &Self::lExtra),
                               field(6, &Self::sGroupId));
    }
    // clang-format on
};

// A whole watch list with the version that keeps client and server in step.
class ProSecInfoList : public Quelt::protocol::Record<ProSecInfoList>
{
public:
    QList<ProSecInfo> vProSecInfo;
    QList<SubjectInfo> vSubjectInfo;
    QList<GroupInfo> vGroupInfo;
    int32_t iVersion = 0;

    // clang-format off
    template<typename Self = ProSecInfoList>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vProSecInfo),
                               field(1, &Self::vSubjectInfo),
                               field(2, &Self::iVersion),
                               field(3, &Self::vGroupInfo));
    }
    // clang-format on
};

// Uploads the whole watch list after a local change.
class SavePortfolioReq : public Quelt::protocol::Request<SavePortfolioReq>
{
public:
    UserInfo stUserInfo;
    ProSecInfoList stProSecInfoList;
    uint32_t iAccountId = 0;
    AccountTicket stAccountTicket;
    QString sExtra1;
    QList<QString> vExtra;
    QString sExtra2;

    SavePortfolioReq()
        : Request(QStringLiteral("portfo"), QStringLiteral("savePortfolio"))
    { }

    // clang-format off
    template<typename Self = SavePortfolioReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::stProSecInfoList),
                               field(2, &Self::iAccountId),
                               field(3, &Self::stAccountTicket),
                               field(4, &Self::sExtra1),
                               field(5, &Self::vExtra),
                               field(6, &Self::sExtra2));
    }
    // clang-format on
};

// The version after an upload; also pushed as "PortfolioPush" when another device changed it.
class SavePortfolioRsp : public Quelt::protocol::Record<SavePortfolioRsp>
{
public:
    int32_t iVersion = 0;

    // clang-format off
    template<typename Self = SavePortfolioRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iVersion));
    }
    // clang-format on
};

// Downloads the server's watch list.
class QueryPortfolioReq : public Quelt::protocol::Request<QueryPortfolioReq>
{
public:
    UserInfo stUserInfo;
    int32_t iVersion = 0;
    uint32_t iAccountId = 0;
    AccountTicket stAccountTicket;
    QString sExtra;

    QueryPortfolioReq()
        : Request(QStringLiteral("portfo"), QStringLiteral("queryPortfolio"))
    { }

    // clang-format off
    template<typename Self = QueryPortfolioReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::iVersion),
                               field(3, &Self::iAccountId),
                               field(4, &Self::stAccountTicket),
                               field(5, &Self::sExtra));
    }
    // clang-format on
};

class QueryPortfolioRsp : public Quelt::protocol::Record<QueryPortfolioRsp>
{
public:
    ProSecInfoList stProSecInfoList;
    uint32_t iExtra = 0;

    // clang-format off
    template<typename Self = QueryPortfolioRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stProSecInfoList),
                               field(1, &Self::iExtra));
    }
    // clang-format on

    // Empties the three lists; both version numbers stay.
    void clear()
    {
        stProSecInfoList.vProSecInfo.clear();
        stProSecInfoList.vSubjectInfo.clear();
        stProSecInfoList.vGroupInfo.clear();
    }
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::ProSecInfoList)
