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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CommentInfo::sComment),
                               field(1, &CommentInfo::iCreateTime),
                               field(2, &CommentInfo::iUpdateTime));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProSecInfo::sDtSecCode),
                               field(1, &ProSecInfo::fExtra1),
                               field(2, &ProSecInfo::fExtra2),
                               field(3, &ProSecInfo::fExtra3),
                               field(4, &ProSecInfo::fExtra4),
                               field(5, &ProSecInfo::bExtra1),
                               field(6, &ProSecInfo::bExtra2),
                               field(7, &ProSecInfo::bIsDel),
                               field(8, &ProSecInfo::iCreateTime),
                               field(9, &ProSecInfo::iUpdateTime),
                               field(10, &ProSecInfo::sName),
                               field(11, &ProSecInfo::bExtra3),
                               field(12, &ProSecInfo::stComment),
                               field(13, &ProSecInfo::bExtra4),
                               field(14, &ProSecInfo::bExtra5),
                               field(15, &ProSecInfo::vExtra1),
                               field(16, &ProSecInfo::fExtra5),
                               field(17, &ProSecInfo::fExtra6),
                               field(18, &ProSecInfo::fExtra7),
                               field(19, &ProSecInfo::fExtra8),
                               field(20, &ProSecInfo::vExtra2));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SubjectInfo::sDtSecCode),
                               field(1, &SubjectInfo::bIsDel),
                               field(2, &SubjectInfo::iCreateTime),
                               field(3, &SubjectInfo::iUpdateTime),
                               field(4, &SubjectInfo::sName),
                               field(5, &SubjectInfo::lExtra));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GroupSecInfo::sDtSecCode),
                               field(1, &GroupSecInfo::iUpdateTime),
                               field(2, &GroupSecInfo::bIsDel),
                               field(3, &GroupSecInfo::lExtra));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GroupInfo::sGroupName),
                               field(1, &GroupInfo::bIsDel),
                               field(2, &GroupInfo::iCreateTime),
                               field(3, &GroupInfo::iUpdateTime),
                               field(4, &GroupInfo::vGroupSecInfo),
                               field(5, &GroupInfo::lExtra),
                               field(6, &GroupInfo::sGroupId));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProSecInfoList::vProSecInfo),
                               field(1, &ProSecInfoList::vSubjectInfo),
                               field(2, &ProSecInfoList::iVersion),
                               field(3, &ProSecInfoList::vGroupInfo));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SavePortfolioReq::stUserInfo),
                               field(1, &SavePortfolioReq::stProSecInfoList),
                               field(2, &SavePortfolioReq::iAccountId),
                               field(3, &SavePortfolioReq::stAccountTicket),
                               field(4, &SavePortfolioReq::sExtra1),
                               field(5, &SavePortfolioReq::vExtra),
                               field(6, &SavePortfolioReq::sExtra2));
    }
    // clang-format on
};

// The version after an upload; also pushed as "PortfolioPush" when another device changed it.
class SavePortfolioRsp : public Quelt::protocol::Record<SavePortfolioRsp>
{
public:
    int32_t iVersion = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SavePortfolioRsp::iVersion));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QueryPortfolioReq::stUserInfo),
                               field(1, &QueryPortfolioReq::iVersion),
                               field(3, &QueryPortfolioReq::iAccountId),
                               field(4, &QueryPortfolioReq::stAccountTicket),
                               field(5, &QueryPortfolioReq::sExtra));
    }
    // clang-format on
};

class QueryPortfolioRsp : public Quelt::protocol::Record<QueryPortfolioRsp>
{
public:
    ProSecInfoList stProSecInfoList;
    uint32_t iExtra = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QueryPortfolioRsp::stProSecInfoList),
                               field(1, &QueryPortfolioRsp::iExtra));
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
