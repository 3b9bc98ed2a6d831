#pragma once

// Subscriptions to pushed quotes and pushed messages, and the envelope of a pushed message.

#include "tars/record.h"

namespace Viroz {

// The function name of both subscriptions, and of the results they get back.
inline const QString kDoSubscrible = QStringLiteral("doSubscrible");

// Subscribes to (eOperation 0) or cancels the live quotes of a list of codes. The quotes then
// arrive in packets whose function name is the topic.
class SubInfoReq : public Quelt::protocol::Request<SubInfoReq>
{
public:
    QList<QString> vDtSecCode;
    int32_t eOperation = 0;
    QString sTopic = QStringLiteral("realtime");
    QMap<int32_t, QString> mExtra;

    SubInfoReq()
        : Request(QStringLiteral("SubscribleObj"), kDoSubscrible)
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SubInfoReq::vDtSecCode),
                               field(1, &SubInfoReq::eOperation),
                               field(2, &SubInfoReq::sTopic),
                               field(3, &SubInfoReq::mExtra));
    }
    // clang-format on
};

class SubInfoRsp : public Quelt::protocol::Record<SubInfoRsp>
{
public:
    int32_t iRet = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SubInfoRsp::iRet));
    }
    // clang-format on
};

// Subscribes the signed-in account to pushed messages. The caller passes the account's user
// number: the request is built on the push connection's thread, which must not reach into the
// cache manager.
class SubPushReq : public Quelt::protocol::Request<SubPushReq>
{
public:
    int32_t iType = 0;
    QString sUserNumber;
    QString sClientType = QStringLiteral("PC_Normal");
    int32_t iFlag = 3;

    SubPushReq()
        : Request(QStringLiteral("MsgPushToPC"), kDoSubscrible)
    { }
    explicit SubPushReq(const QString &userNumber)
        : SubPushReq()
    {
        sUserNumber = userNumber;
    }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SubPushReq::iType),
                               field(1, &SubPushReq::sUserNumber),
                               field(2, &SubPushReq::sClientType),
                               field(3, &SubPushReq::iFlag));
    }
    // clang-format on
};

// Result of the message subscription, pushed under "doSubscrible"; 0 is success.
class SubPushRsp : public Quelt::protocol::Record<SubPushRsp>
{
public:
    int32_t iRet = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SubPushRsp::iRet));
    }
    // clang-format on
};

// The envelope of every pushed message. The packet's function name tells the kind; vtData holds
// that kind's record encoded on its own, as a top-level record (no head, no end marker).
class BusinessPushData : public Quelt::protocol::Record<BusinessPushData>
{
public:
    int32_t iType = 0;
    QByteArray vtData;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BusinessPushData::iType),
                               field(10, &BusinessPushData::vtData));
    }
    // clang-format on

    // Replaces vtData with the encoding of record.
    void setData(const Quelt::protocol::Message &record);
    // Reads vtData into record in place: fields absent from the bytes keep their values.
    // Throws std::runtime_error on malformed bytes.
    void readData(Quelt::protocol::Message &record) const;
};

// The records below belong to the push service but are never built, sent or received by the
// client; they are defined for their wire form.

class BusinessPushReq : public Quelt::protocol::Request<BusinessPushReq>
{
public:
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    QString sExtra;
    QList<QString> vExtra;
    BusinessPushData stPushData;

    BusinessPushReq()
        : Request(QString(), QString())
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BusinessPushReq::iExtra1),
                               field(1, &BusinessPushReq::iExtra2),
                               field(2, &BusinessPushReq::sExtra),
                               field(3, &BusinessPushReq::vExtra),
                               field(4, &BusinessPushReq::stPushData));
    }
    // clang-format on
};

class BusinessPushRsp : public Quelt::protocol::Record<BusinessPushRsp>
{
public:
    int32_t iRet = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BusinessPushRsp::iRet));
    }
    // clang-format on
};

class PushPCMsgRsp : public Quelt::protocol::Record<PushPCMsgRsp>
{
public:
    QString sExtra1;
    QString sExtra2;
    QString sExtra3;
    QString sExtra4;
    QString sExtra5;
    QString sExtra6;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &PushPCMsgRsp::sExtra1),
                               field(1, &PushPCMsgRsp::sExtra2),
                               field(2, &PushPCMsgRsp::sExtra3),
                               field(3, &PushPCMsgRsp::sExtra4),
                               field(4, &PushPCMsgRsp::sExtra5),
                               field(5, &PushPCMsgRsp::sExtra6));
    }
    // clang-format on
};

class SocketInvestCircleTip : public Quelt::protocol::Record<SocketInvestCircleTip>
{
public:
    QString sExtra1;
    QString sExtra2;
    QString sExtra3;
    QString sExtra4;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SocketInvestCircleTip::sExtra1),
                               field(1, &SocketInvestCircleTip::sExtra2),
                               field(2, &SocketInvestCircleTip::sExtra3),
                               field(3, &SocketInvestCircleTip::sExtra4));
    }
    // clang-format on
};

class InvestRunlampMsg : public Quelt::protocol::Record<InvestRunlampMsg>
{
public:
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &InvestRunlampMsg::sExtra1),
                               field(1, &InvestRunlampMsg::sExtra2));
    }
    // clang-format on
};

class StatReq : public Quelt::protocol::Request<StatReq>
{
public:
    QString sExtra1;
    int32_t iExtra = 0;
    QString sExtra2;

    StatReq()
        : Request(QString(), QString())
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StatReq::sExtra1),
                               field(1, &StatReq::iExtra),
                               field(2, &StatReq::sExtra2));
    }
    // clang-format on
};

class StatRsp : public Quelt::protocol::Record<StatRsp>
{
public:
    int32_t iRet = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StatRsp::iRet));
    }
    // clang-format on
};

} // namespace Viroz
