/*
 * Pins how the list-carrying records are encoded, decoded, defaulted and cleared. Round trips
 * cover the record types in bulk, while other slots compare exact bytes or feed hand-written ones,
 * because a round trip cannot notice a mistake that writer and reader share. Reading works in
 * place: an optional field that is not carried keeps the value the record had, and reply rows are
 * added to those present, so a reply that is reused must be cleared first. In the replies tested,
 * clear() empties the lists and leaves versions and return codes as they were.
 */
#include "common/recordtesting.h"
#include "common/testcase.h"
#include "domain/baseinfo.h"
#include "domain/commonsearch.h"
#include "domain/earneffect.h"
#include "domain/marketbreadth.h"
#include "domain/portfolio.h"
#include "domain/pushmessage.h"
#include "domain/quotesort.h"
#include "domain/quotesortdesc.h"
#include "domain/secinfo.h"
#include "domain/stockplate.h"

#include <QTest>

using namespace Viroz;
using RecordTesting::decode;
using RecordTesting::encode;
using RecordTesting::hex;

namespace {

// UserInfo as default-constructed: every always-written field at its empty value.
const QByteArray kDefaultUserInfo
    = hex("07 00 16 00 16 00 26 00 10 26 00 10 11 16 00 16 00 16 00 16 00");

using IntTextMap = QMap<int32_t, QString>;

} // namespace

class TestListRecords : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        ADD_ROUND_TRIP_ROWS(RDQuoteLeadCode, RDQuoteSortDesc, RDQuoteSortReq,
            RDQuotePlateStockListReq, RDQuoteIndexStockListReq, RDQuoteportfiliReq, RDQuoteSortRsp,
            RDQuotePlateStockListRsp, RDQuoteIndexStockListRsp, RDQuoteportfiliRsp, CommonSearchReq,
            CommonSearchRsp, SecResult, PlateResult, ConceptResult, SecBaseInfoReq, SecBaseInfoRsp,
            XRfactor, DividendInfo, DividendItem, CodeDividendInfoReq, CodeDividendInfoRsp,
            ChangeStatDesc, ChangeStatReq, ChangeStatRsp, PlateChangeStatReq, PlateChangeStatDesc,
            PlateChangeStatRsp, RealMarketZDFBReq, RealZDFBInfo, RealMarketZDFBRsp, QRDes,
            QRTrendReq, QRTrendRsp, RealMarketQRReq, RealMarketQRRsp, StatDesc, MaxMinStatReq,
            MaxMinStatRsp, SecInfo, PlateInfo, ConcInfo, SecBaseInfo, SecStatusInfo, SecCoordsInfo,
            CommentInfo, ProSecInfo, SubjectInfo, GroupInfo, GroupSecInfo, ProSecInfoList,
            SavePortfolioReq, SavePortfolioRsp, QueryPortfolioReq, QueryPortfolioRsp, SubInfoReq,
            SubInfoRsp, SubPushReq, SubPushRsp, BusinessPushData, BusinessPushReq, BusinessPushRsp,
            PushPCMsgRsp, SocketInvestCircleTip, InvestRunlampMsg, StatReq, StatRsp,
            StockPlateDetailReq, StockPlateDetailRsp, StockPlateDetail, PlateData);
    }
    void roundTrip() { RecordTesting::verifyRoundTripRow(); }

    // SecCode is no Message, so it cannot travel as a named value; it still encodes like one.
    void secCode()
    {
        // c6 01 is the variable-length integer 70 + 1 * 128 = 198. Integers that are not negative
        // are sent as twice their value, so the default at tag 1 is 99.
        QCOMPARE(encode(SecCode()).toHex(' '), QByteArray("06 00 13 c6 01 10"));
        SecCode code;
        code.sCode = QStringLiteral("600000");
        code.iExtra1 = -5;
        code.iExtra2 = 7;
        QVERIFY(decode<SecCode>(encode(code)) == code);
    }

    void goldenBytes_data()
    {
        // To read the expected bytes: the high half of a head is the step from the previous tag,
        // the low half the type. Type 0 is a zero with no further bytes, 1 and 2 are false and
        // true, 3 an integer, 4 a float, 6 a text, 7 a byte array, 8 a list, a a map, and b and c
        // the start and end of a record. Texts, byte arrays, lists and maps give their length or
        // count next.
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        SavePortfolioRsp version12;
        version12.iVersion = 12;
        QTest::newRow("PortfolioPush record, version 12") << encode(version12) << hex("03 18");
        // The envelope carries the encoded record as a byte array at tag 10, hence the head a7 and
        // the length 02 before the same two bytes; 18 hex is 24, twice the version.
        BusinessPushData envelope;
        envelope.setData(version12);
        QTest::newRow("PortfolioPush envelope, version 12")
            << encode(envelope) << hex("00 a7 02 03 18");

        // 82 04 is 2 + 4 * 128 = 514, twice 257. The last five bytes are twice 4294967295, the
        // default end date.
        CodeDividendInfoReq dividends;
        dividends.iMarket = 257;
        QTest::newRow("dividend request, market 257")
            << encode(dividends) << hex("03 82 04  16 00  10  13 fe ff ff ff 1f");

        // The third record has the head 0b, a step of zero, because plate and concept results
        // share tag 2. The concept result writes its empty list as 18 00; the security and plate
        // results leave theirs out.
        QTest::newRow("default search reply")
            << encode(CommonSearchRsp())
            << hex("06 05") + "2,1,3" + hex("1b 00 0c  1b 00 0c  0b 00 18 00 0c");

        QTest::newRow("default quote subscription")
            << encode(SubInfoReq()) << hex("08 00  10  16 08") + "realtime" + hex("1a 00");

        QTest::newRow("default breadth counts") << encode(RealZDFBInfo()) << hex("10 10 10");

        RealMarketZDFBReq noGuid;
        noGuid.vtGUID.clear();
        QTest::newRow("breadth request, empty GUID") << encode(noGuid) << hex("07 00");

        QTest::newRow("plate effect request before the GUID is set")
            << encode(QRTrendReq()).left(5) << hex("07 00  10 10 10");

        QTest::newRow("default extreme statistics")
            << encode(StatDesc()) << hex("08 00  18 00  18 00  18 00  18 00  18 00");

        // 08 01 is a list of one and 06 0a a text of ten characters; the list item has tag 0.
        StockPlateDetailReq plates;
        plates.vDtSecCode << QStringLiteral("0105000001");
        QTest::newRow("plates of one stock") << encode(plates) << hex("08 01 06 0a") + "0105000001";

        // 500 is sent as 1000, which is e8 07: 104 + 7 * 128. The flag has no value byte of its
        // own; it is the head that changes from 12 to 11.
        ChangeStatReq sidePanel;
        sidePanel.iExtra2 = 500;
        sidePanel.bExtra3 = true;
        QTest::newRow("change statistics, flag set")
            << encode(sidePanel) << hex("0b") + kDefaultUserInfo + hex("0c  10  13 e8 07  12");
        sidePanel.bExtra3 = false;
        QTest::newRow("change statistics, flag clear")
            << encode(sidePanel) << hex("0b") + kDefaultUserInfo + hex("0c  10  13 e8 07  11");

        QTest::newRow("empty security result") << encode(SecResult()) << hex("00");
        QTest::newRow("empty plate result") << encode(PlateResult()) << hex("00");
        QTest::newRow("empty concept result") << encode(ConceptResult()) << hex("00  18 00");

        // An empty upload still carries the version (as a zero head) and three empty lists.
        QTest::newRow("empty watch list")
            << encode(ProSecInfoList()) << hex("08 00  18 00  10  18 00");
    }
    void goldenBytes()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual.toHex(' '), expected.toHex(' '));
    }

    // Field 28 is left out while empty, so field 29's head follows field 27 with a gap of 2.
    void quoteRowMapField_data()
    {
        // In the second row 36 gives the key and value types once for the whole map. Keys come in
        // ascending order, so -1, sent as 01, is ahead of 1, sent as 02.
        QTest::addColumn<IntTextMap>("map");
        QTest::addColumn<QByteArray>("around");
        QTest::newRow("empty") << IntTextMap() << hex("14 00 00 00 00  2b 06 00 16 00 0c  1b");
        QTest::newRow("two pairs")
            << IntTextMap { { 1, QStringLiteral("a") }, { -1, QStringLiteral("b") } }
            << hex("14 00 00 00 00  1a 02 36 01 01 62 02 01 61  1b 06 00 16 00 0c  1b");
    }
    void quoteRowMapField()
    {
        QFETCH(IntTextMap, map);
        QFETCH(QByteArray, around);
        RDQuoteSortDesc row;
        row.mExtra28 = map;
        const QByteArray bytes = encode(row);
        // Just the fields around tag 28 are compared, not the whole row. The float before the map
        // is sent in full even at zero, and the head after it is 2b without the map and 1b with
        // it.
        QVERIFY2(bytes.contains(around), bytes.toHex(' ').constData());
        QCOMPARE(decode<RDQuoteSortDesc>(bytes).mExtra28, map);
    }

    // A second encoding read into the same row changes only what it carries.
    void quoteRowReadsInPlace()
    {
        RDQuoteSortDesc row;
        row.sDtSecCode = QStringLiteral("0101600000");
        row.fNow = 10.5f;
        row.stLeadCode.sSecName = QStringLiteral("领涨");
        row = decode<RDQuoteSortDesc>(encode(row));
        // Head 16 is a text at tag 1, the name; these bytes hold no other field.
        const QByteArray onlyName = hex("16 02") + "AB";
        Quelt::protocol::BaseInputStream is(onlyName.constData(), size_t(onlyName.size()));
        row.read(is);
        QCOMPARE(row.sSecName, QStringLiteral("AB"));
        QCOMPARE(row.sDtSecCode, QStringLiteral("0101600000"));
        QCOMPARE(row.fNow, 10.5f);
        QCOMPARE(row.stLeadCode.sSecName, QStringLiteral("领涨"));
    }

    // Reading adds rows to the list and does not replace it: a reply holding A that reads B ends
    // up with both. Decoding no bytes at all is not an error and gives an empty list.
    void replyRowsAppend()
    {
        RDQuoteSortRsp first;
        first.vRDQuoteSortDesc.push_back(RDQuoteSortDesc());
        first.vRDQuoteSortDesc.back().sDtSecCode = QStringLiteral("A");
        RDQuoteSortRsp second;
        second.vRDQuoteSortDesc.push_back(RDQuoteSortDesc());
        second.vRDQuoteSortDesc.back().sDtSecCode = QStringLiteral("B");
        const QByteArray bytes = encode(second);
        Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
        first.read(is);
        QCOMPARE(first.vRDQuoteSortDesc.size(), 2);
        QCOMPARE(first.vRDQuoteSortDesc.at(1).sDtSecCode, QStringLiteral("B"));
        first.clear();
        QVERIFY(first.vRDQuoteSortDesc.isEmpty());
        QVERIFY(decode<RDQuoteSortRsp>(QByteArray()).vRDQuoteSortDesc.isEmpty());
    }

    // Fields are matched by tag, not by name, so what one class writes as sPlateCode the other
    // reads as sIndexCode. The extra list vExtra5 must not disturb the fields the two requests
    // share.
    void indexRequestSkipsUnknownField()
    {
        RDQuotePlateStockListReq plate;
        plate.sPlateCode = QStringLiteral("0120881001");
        plate.eSortField = 14;
        plate.eSortDir = 1;
        plate.iStart = 20;
        plate.iCount = 10;
        plate.vExtra5 = { 1, 2 };
        const RDQuoteIndexStockListReq index = decode<RDQuoteIndexStockListReq>(encode(plate));
        QCOMPARE(index.sIndexCode, plate.sPlateCode);
        QCOMPARE(index.eSortField, 14);
        QCOMPARE(index.eSortDir, 1);
        QCOMPARE(index.iStart, 20);
        QCOMPARE(index.iCount, 10);
    }

    void requestDefaults()
    {
        // The default sort field depends on the request: -1 in these two and 0 in RDQuoteSortReq.
        // A caller that sets nothing sends these values.
        QCOMPARE(RDQuotePlateStockListReq().eSortField, -1);
        QCOMPARE(RDQuoteportfiliReq().eSortField, -1);
        QCOMPARE(RDQuoteSortReq().eSortField, 0);
        QCOMPARE(RDQuoteportfiliReq().funcName(), QStringLiteral("getPCQuotePortfiliSort"));
        QCOMPARE(CommonSearchReq().iSearchType, 2);
        QCOMPARE(RealMarketZDFBReq().vtGUID.size(), size_t(16));

        const SubPushReq push(QStringLiteral("u1001"));
        QCOMPARE(push.sUserNumber, QStringLiteral("u1001"));
        QCOMPARE(push.sClientType, QStringLiteral("PC_Normal"));
        QCOMPARE(push.iFlag, 3);
        QCOMPARE(push.servantName(), QStringLiteral("MsgPushToPC"));
        QCOMPARE(push.funcName(), QStringLiteral("doSubscrible"));

        // Times not yet set are -1, except a group's creation time.
        const ProSecInfo entry;
        QCOMPARE(entry.iCreateTime, -1);
        QCOMPARE(entry.stComment.iUpdateTime, -1);
        QCOMPARE(GroupInfo().iCreateTime, 0);
        QCOMPARE(GroupInfo().iUpdateTime, -1);
    }

    // The largest uint32 travels as the varint of twice its value and comes back whole.
    void unsignedFields()
    {
        const CodeDividendInfoReq request;
        // iEndDate has this value by default. Twice 4294967295 needs 33 bits, so the codec cannot
        // do the doubling in 32.
        QCOMPARE(decode<CodeDividendInfoReq>(encode(request)).iEndDate, 4294967295u);

        SavePortfolioReq upload;
        upload.iAccountId = 3000000000u;
        QCOMPARE(decode<SavePortfolioReq>(encode(upload)).iAccountId, 3000000000u);
    }

    void dividendFactorsDefaultToIdentity()
    {
        DividendInfo event;
        event.fExtra1 = 0.5f;
        event.stBackFactor.fScale = 2;
        QByteArray bytes = encode(event);
        // Cut fields 5 and 6: two nested factors of a head, two floats and an end marker each.
        bytes.chop(2 * 12);
        // Each factor takes 1 + 2 * 5 + 1 = 12 bytes. With both gone, the scale falls back to 1
        // and the offset to 0, the pair that leaves a value as it is; a scale of 0 would wipe it
        // out. The 2 set above proves that the default was not merely sent and read back.
        const DividendInfo read = decode<DividendInfo>(bytes);
        QCOMPARE(read.fExtra1, 0.5f);
        QCOMPARE(read.stFactor1.fScale, 1.0f);
        QCOMPARE(read.stBackFactor.fScale, 1.0f);
        QCOMPARE(read.stBackFactor.fOffset, 0.0f);
    }

    void secInfoWithCodeAndNameOnly()
    {
        // The two characters of the name take three UTF-8 bytes each, which gives the length 06.
        // The fields not carried must read back as their defaults.
        const QByteArray bytes
            = hex("06 06") + "600000" + hex("16 06") + QStringLiteral("银行").toUtf8();
        const SecInfo info = decode<SecInfo>(bytes);
        QCOMPARE(info.sDtSecCode, QStringLiteral("600000"));
        QCOMPARE(info.sName, QStringLiteral("银行"));
        QVERIFY(info.stPlateInfo == PlateInfo());
        QVERIFY(info.stSecCoordsInfo == SecCoordsInfo());
        QVERIFY(info.vConcInfo.isEmpty() && info.vPlateInfo.isEmpty() && info.mExtra.isEmpty());
    }

    void watchList()
    {
        ProSecInfo entry;
        entry.sDtSecCode = QStringLiteral("0101600000");
        entry.fExtra1 = entry.fExtra2 = entry.fExtra3 = entry.fExtra4 = -1;
        entry.bIsDel = true;
        QVERIFY(encode(entry).startsWith(
            hex("06 0a") + "0101600000" + hex("14 bf 80 00 00  14 bf 80 00 00")));

        GroupInfo group;
        // sGroupName is a std::string, so the text is held as UTF-8 bytes and converted at both
        // ends.
        group.sGroupName = QStringLiteral("我的自选").toStdString();
        ProSecInfoList list;
        list.vProSecInfo << entry;
        list.vGroupInfo << group;
        const ProSecInfoList read = decode<ProSecInfoList>(encode(list));
        QCOMPARE(read.vProSecInfo.size(), 1);
        QVERIFY(read.vProSecInfo.first().bIsDel);
        QCOMPARE(read.vProSecInfo.first().fExtra4, -1.0f);
        QCOMPARE(
            QString::fromStdString(read.vGroupInfo.first().sGroupName), QStringLiteral("我的自选"));

        // The version and iExtra are set beforehand to show that clear() empties the two lists and
        // leaves these numbers alone.
        QueryPortfolioRsp reply;
        reply.stProSecInfoList = list;
        reply.stProSecInfoList.iVersion = 9;
        reply.iExtra = 4;
        reply.clear();
        QVERIFY(reply.stProSecInfoList.vProSecInfo.isEmpty());
        QVERIFY(reply.stProSecInfoList.vGroupInfo.isEmpty());
        QCOMPARE(reply.stProSecInfoList.iVersion, 9);
        QCOMPARE(reply.iExtra, 4u);
        QCOMPARE(decode<QueryPortfolioRsp>(QByteArray()).stProSecInfoList.iVersion, 0);
    }

    // The plate and concept results share tag 2: the first such record is the plates, the next
    // the concepts; a record at tag 3 is neither.
    void searchReplySharedTag_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("concepts");
        // An empty text at tag 0 and a default security result at tag 1, so a record that steps on
        // by one is at tag 2.
        const QByteArray head = hex("06 00  1b 00 0c");
        const QByteArray plateResult = hex("1b 00 18 01 0b 06 01 50 16 00 0c 0c");
        // 0b keeps the tag at 2. In this list of two the item head 0b stands once, before the
        // first item; the second item follows straight after the end marker of the first.
        const QByteArray conceptResult
            = hex("0b 00 18 02 0b 06 00 16 00 16 00 0c 06 00 16 00 16 00 0c 0c");
        const QByteArray atTag3 = hex("1b 00 18 01 0b 06 00 16 00 16 00 0c 0c");
        QTest::newRow("both") << head + plateResult + conceptResult << 1 << 2;
        QTest::newRow("plates only") << head + plateResult << 1 << 0;
        QTest::newRow("second at tag 3") << head + plateResult + atTag3 << 1 << 0;
    }
    // A reply starts with its tag-0 text "2,1,3", which the reply's own text replaces.
    void searchReplyText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray results = hex("1b 00 0c");
        QTest::newRow("none carried") << results << "2,1,3";
        QTest::newRow("carried") << hex("06 03") + "1,2" + results << "1,2";
        QTest::newRow("carried empty") << hex("06 00") + results << "";
    }
    void searchReplyText()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(CommonSearchRsp().sExtra0, QStringLiteral("2,1,3"));
        // QTEST compares with the column named here. An empty text that was sent still replaces
        // the default, unlike a text that was not sent.
        QTEST(decode<CommonSearchRsp>(bytes).sExtra0, "text");
    }

    void searchReplySharedTag()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, plates);
        QFETCH(int, concepts);
        CommonSearchRsp reply = decode<CommonSearchRsp>(bytes);
        QCOMPARE(int(reply.stPlateResult.vPlateInfo.size()), plates);
        QCOMPARE(int(reply.stConceptResult.vConcInfo.size()), concepts);
        if (plates > 0)
            QCOMPARE(reply.stPlateResult.vPlateInfo.front().sDtSecCode, QStringLiteral("P"));

        // iRet gets a value so that the last check can show it outlives clear(), which empties the
        // three lists.
        reply.stSecResult.iRet = 3;
        reply.stSecResult.vSecInfo << SecInfo();
        reply.clear();
        QVERIFY(reply.stSecResult.vSecInfo.isEmpty() && reply.stPlateResult.vPlateInfo.empty()
            && reply.stConceptResult.vConcInfo.empty());
        QCOMPARE(reply.stSecResult.iRet, 3);
    }

    void pushedMessage()
    {
        // An empty envelope gives the subscription result at its default: success.
        SubPushRsp result;
        BusinessPushData().readData(result);
        QCOMPARE(result.iRet, 0);

        // A field the envelope does not know, between its tags 0 and 10, is passed over.
        const BusinessPushData envelope = decode<BusinessPushData>(hex("00  53 02  57 02 03 18"));
        // 53 02 is an integer at tag 5, and the 57 after it steps five more to tag 10. The skipped
        // field therefore still has to count towards the tag.
        QCOMPARE(envelope.vtData, hex("03 18"));
        SavePortfolioRsp change;
        envelope.readData(change);
        QCOMPARE(change.iVersion, 12);

        BusinessPushData broken;
        // Head 03 announces an integer but the bytes end there, so reading runs out of data and
        // throws.
        broken.vtData = hex("03");
        QVERIFY_EXCEPTION_THROWN(broken.readData(change), std::runtime_error);
    }

    void breadthRequestNeedsGuid()
    {
        // The GUID is a required field: leaving it out is an error, not a reason to keep the
        // 16-byte default. QFAIL returns from the slot and throws nothing here, so the catch sees
        // the decoder's exception. The message is compared in full, so rewording it fails this
        // test.
        try {
            decode<RealMarketZDFBReq>(QByteArray());
            QFAIL("read without the GUID succeeded");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromLatin1(e.what()),
                QStringLiteral("BaseInputStream field not found : 0 7 255"));
        }
    }

    void plateReplyClear()
    {
        StockPlateDetailRsp reply;
        reply.iRet = 2;
        reply.sExtra = QStringLiteral("x");
        reply.vStockPlateDetail << StockPlateDetail() << StockPlateDetail();
        reply.clear();
        QVERIFY(reply.vStockPlateDetail.isEmpty());
        QCOMPARE(reply.iRet, 2);
        QCOMPARE(reply.sExtra, QStringLiteral("x"));

        PlateData plate = decode<PlateData>(hex("06 02") + "P1");
        // Tag 0 alone is enough for this record, so the later fields may be left out. The bytes in
        // the last check are whole fields up to tag 3, which means their content causes the error,
        // not a cut.
        QCOMPARE(plate.sDtSecCode, QStringLiteral("P1"));
        QCOMPARE(plate.fExtra, 0.0f);
        QVERIFY_EXCEPTION_THROWN(
            decode<PlateData>(hex("06 00  16 00  10  13 02")), std::runtime_error);
    }
};

QTEST_GUILESS_MAIN(TestListRecords)
#include "tst_listrecords.moc"
