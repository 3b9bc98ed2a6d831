/*
 * Checks the event classes for three things: the type number a constructor sets, the payload it
 * takes from its arguments or record, and a clone() that keeps both. Most checks go through
 * cloneAs(), which copies through the Event base class as a holder of a plain Event would. Type
 * numbers are written out as literals, so a shift in the enum's values shows up as a failure.
 */
#include "common/testcase.h"
#include "core/investcircletipevent.h"
#include "core/investrunlampevent.h"
#include "core/loginevent.h"
#include "core/msgpushreusltevent.h"
#include "core/optionalstockevent.h"
#include "core/saveportfolioevent.h"
#include "core/signinendedevent.h"
#include "core/thirdlogininfo.h"
#include "core/tokennotrecognizedevent.h"
#include "core/tokenrefreshedevent.h"
#include "core/uplimitevent.h"

#include "domain/portfolio.h"
#include "domain/pushmessage.h"

#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

// Returns null if the copy has another type or is not a T, so one QVERIFY on the result covers
// both. The type alone would not do: a LoginEvent from third-party data and a PageWillHide event
// both carry 1003. A class that inherited the plain Event's clone() would fail at the cast.
template<typename T>
std::unique_ptr<T> cloneAs(const Event &event)
{
    // Owned from the start, so the early returns free a copy that does not pass.
    std::unique_ptr<Event> copy(event.clone());
    if (!copy || copy->type() != event.type())
        return nullptr;
    auto *typed = dynamic_cast<T *>(copy.get());
    if (!typed)
        return nullptr;
    // Ownership moves to the typed pointer only once the cast has succeeded; without the release
    // two owners would delete the same object.
    copy.release();
    return std::unique_ptr<T>(typed);
}

} // namespace

class TestEvents : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void loginEventConstructorsAndClone()
    {
        // The constructor's arguments choose the type: account and password give 1006, a bare
        // account id 1002, a pointer to third-party data 1003.
        const LoginEvent byPassword(QStringLiteral("13800000000"), QStringLiteral("pw"), false, 0);
        QCOMPARE(int(byPassword.type()), 1006);
        const LoginEvent byQrCode(4711);
        QCOMPARE(int(byQrCode.type()), 1002);
        QCOMPARE(byQrCode.accountId, 4711);
        QVERIFY(byQrCode.account.isEmpty());
        QVERIFY(!byQrCode.thirdLoginInfo);

        ThirdLoginInfo info;
        info.openId = QStringLiteral("open-id");
        LoginEvent byThirdParty(&info);
        QCOMPARE(int(byThirdParty.type()), 1003);
        byThirdParty.number = 3;
        byThirdParty.flag = true;
        const auto copy = cloneAs<LoginEvent>(byThirdParty);
        QVERIFY(copy);
        // The clone holds the same pointer, not a copy of the data, so info must outlive the event
        // and its clones.
        QCOMPARE(copy->thirdLoginInfo, &info);
        QCOMPARE(copy->number, 3);
        QVERIFY(copy->flag);

        const auto passwordCopy = cloneAs<LoginEvent>(byPassword);
        QVERIFY(passwordCopy);
        QCOMPARE(passwordCopy->account, QStringLiteral("13800000000"));
        QCOMPARE(passwordCopy->password, QStringLiteral("pw"));
    }

    void pageEventsCloneTheirType()
    {
        const Event willHide(Event::PageWillHide);
        const std::unique_ptr<Event> copy(willHide.clone());
        QCOMPARE(int(copy->type()), 1003);
    }

    void payloadEventsCloneTheirPayload()
    {
        UplimitEvent uplimit;
        QVERIFY(uplimit.enabled);
        QCOMPARE(int(uplimit.type()), 1014);
        // Set against the default of true, so a clone that merely constructs a fresh event would
        // be caught.
        uplimit.enabled = false;
        uplimit.settingType = 3;
        const auto uplimitCopy = cloneAs<UplimitEvent>(uplimit);
        QVERIFY(uplimitCopy);
        QVERIFY(!uplimitCopy->enabled);
        QCOMPARE(uplimitCopy->settingType, 3);

        OptionalStockEvent rename(OptionalStockEvent::RenameGroup);
        // Each text differs from the others, so fields swapped in clone() would show.
        rename.groupId = QStringLiteral("g1");
        rename.groupName = QStringLiteral("新名");
        rename.previousGroupName = QStringLiteral("旧名");
        const auto renameCopy = cloneAs<OptionalStockEvent>(rename);
        QVERIFY(renameCopy);
        QCOMPARE(renameCopy->kind, OptionalStockEvent::RenameGroup);
        QCOMPARE(renameCopy->groupId, QStringLiteral("g1"));
        QCOMPARE(renameCopy->groupName, QStringLiteral("新名"));
        QCOMPARE(renameCopy->previousGroupName, QStringLiteral("旧名"));

        const TokenRefreshedEvent refreshed;
        const auto refreshedCopy = cloneAs<TokenRefreshedEvent>(refreshed);
        QVERIFY(refreshedCopy);
        QCOMPARE(int(refreshedCopy->type()), 1015);
        // The temporary original is gone at the end of the statement; the result of the cast alone
        // shows that class and type were kept.
        QVERIFY(cloneAs<TokenNotRecognizedEvent>(TokenNotRecognizedEvent()));
        QCOMPARE(int(TokenNotRecognizedEvent().type()), 1013);
        QVERIFY(cloneAs<SignInEndedEvent>(SignInEndedEvent()));
        QCOMPARE(int(SignInEndedEvent().type()), 1016);
    }

    void pushEventsReadOnlyTheirRecordClass()
    {
        SubPushRsp ok;
        SubPushRsp failed;
        // A response with iRet left at its default counts as success, one with 2 as failure.
        failed.iRet = 2;
        SavePortfolioRsp saved;
        saved.iVersion = 42;

        QVERIFY(!MsgPushReusltEvent(nullptr).success);
        QVERIFY(MsgPushReusltEvent(&ok).success);
        QVERIFY(!MsgPushReusltEvent(&failed).success);
        // A null pointer or a record of another class must give success false, even if that record
        // reports something that went well.
        QVERIFY(!MsgPushReusltEvent(&saved).success);
        QCOMPARE(int(MsgPushReusltEvent(&ok).type()), 1007);
        const auto resultCopy = cloneAs<MsgPushReusltEvent>(MsgPushReusltEvent(&ok));
        // Checked on a successful event, because a clone that lost its record would report false.
        QVERIFY(resultCopy && resultCopy->success);

        QCOMPARE(SavePortfolioEvent(&saved).version, 42);
        // Without a SavePortfolioRsp to read, version falls back to 0, for a foreign record as for
        // null.
        QCOMPARE(SavePortfolioEvent(&ok).version, 0);
        QCOMPARE(SavePortfolioEvent(nullptr).version, 0);
        QCOMPARE(int(SavePortfolioEvent(&saved).type()), 1012);
        const auto versionCopy = cloneAs<SavePortfolioEvent>(SavePortfolioEvent(&saved));
        QVERIFY(versionCopy);
        QCOMPARE(versionCopy->version, 42);

        InvestRunlampMsg lamp;
        lamp.sExtra1 = QStringLiteral("a");
        lamp.sExtra2 = QStringLiteral("b");
        const InvestRunlampEvent lampEvent(&lamp);
        QCOMPARE(int(lampEvent.type()), 1008);
        QCOMPARE(lampEvent.extra1, QStringLiteral("a"));
        QCOMPARE(lampEvent.extra2, QStringLiteral("b"));
        // A record of another class leaves the texts empty instead of being read as a lamp
        // message.
        QVERIFY(InvestRunlampEvent(&ok).extra1.isEmpty());
        const auto lampCopy = cloneAs<InvestRunlampEvent>(lampEvent);
        QVERIFY(lampCopy);
        QCOMPARE(lampCopy->extra2, QStringLiteral("b"));

        SocketInvestCircleTip tip;
        tip.sExtra1 = QStringLiteral("1");
        // The first and the last text get different values, so a constructor or clone() that mixes
        // up the fields would fail.
        tip.sExtra4 = QStringLiteral("4");
        const InvestCircleTipEvent tipEvent(&tip);
        QCOMPARE(int(tipEvent.type()), 1009);
        QCOMPARE(tipEvent.extra1, QStringLiteral("1"));
        QCOMPARE(tipEvent.extra4, QStringLiteral("4"));
        QVERIFY(InvestCircleTipEvent(nullptr).extra1.isEmpty());
        const auto tipCopy = cloneAs<InvestCircleTipEvent>(tipEvent);
        QVERIFY(tipCopy);
        QCOMPARE(tipCopy->extra4, QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(TestEvents)
#include "tst_events.moc"
