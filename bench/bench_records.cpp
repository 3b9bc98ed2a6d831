// Encoding and decoding two real replies with the tag codec, side by side with protobuf (lite)
// on the same data: a ranking page of 5,000 sorted-quote rows and 10,000 K-line bars. Each side
// does it as well as its library allows: protobuf writes nested messages only where they hold
// something, encodes a message built once into an output string it keeps, and parses onto an
// arena whose block it keeps. The rows' texts are those of 5,000 distinct stocks. Throughput
// counts the encoded bytes of each format. Each side is timed by its thread's CPU time (both run on
// the benchmark's thread and wait for nothing), so that the other work of a busy machine stays out
// of the ratios as far as it can; under callgrind each case counts twenty rounds alone (see
// bench_codec).

#include "arenaparse.h"
#include "callgrindcount.h"
#include "comparisonreporter.h"
#include "cpuclock.h"
#include "domain/kline.h"
#include "domain/quotesort.h"
#include "markettexts.h"
#include "records.pb.h"
#include "tars/mapprotolite.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

// The stock texts are generated in this same number, so texts().at(i) holds for each i below it.
// The case names in main spell 5000 and 10000 out by hand and have to change along with these two
// constants.
constexpr int kSortRows = 5000;
constexpr int kBars = 10000;

// Built on the first call and shared from then on, so that no round pays for making the texts. The
// references handed out stay good until the program ends.
const QVector<Bench::MarketTexts> &texts()
{
    static const QVector<Bench::MarketTexts> t = Bench::marketTexts(kSortRows);
    return t;
}

// The salt sets a row's three tags apart: row 57 with salt 1 gets signal 58 % 5 = 3 and value 400
// % 100 = 0. With the salts in use, 1 to 3, the two fields are never 0 together.
Viroz::LongShortTag tag(int i, int salt)
{
    Viroz::LongShortTag t;
    t.eSignal = (i + salt) % 5;
    t.iSignalValue = (i * 7 + salt) % 100;
    return t;
}

// Steps of 13, wrapped at the number of stocks, spread the leaders over the whole list: i = 10
// takes stock 130, i = 385 takes 5005 % 5000 = 5. A plate's second leader, asked for with i + 1,
// is thus another stock than its first.
Viroz::RDQuoteLeadCode leadCode(int i)
{
    Viroz::RDQuoteLeadCode lead;
    const Bench::MarketTexts &stock = texts().at((i * 13) % kSortRows);
    lead.sDtSecCode = stock.code;
    lead.sSecName = stock.name;
    lead.fExtra2 = 0.05f + (i % 10) * 0.001f;
    return lead;
}

// Plate rows carry the counts, leaders and plate info; stock rows the order book and volumes.
Viroz::RDQuoteSortRsp makeSortRsp()
{
    Viroz::RDQuoteSortRsp rsp;
    rsp.iTotal = kSortRows;
    for (int i = 0; i < kSortRows; ++i) {
        // A new record for each row: what a row does not set stays at its default, and a plate's
        // leaders and counts cannot carry over into the stock rows after it.
        Viroz::RDQuoteSortDesc r;
        const bool plate = i % 10 == 0;
        r.sDtSecCode = texts().at(i).code;
        r.sSecName = texts().at(i).name;
        r.fPreClose = 10 + (i % 400) * 0.13f;
        // The bracket moves the price by -10.0 % to +9.9 % of the previous close. Row 1 has 37 -
        // 100 = -63, so 10.13 falls by 6.3 % to about 9.49.
        r.fNow = r.fPreClose * (1 + ((i * 37) % 200 - 100) / 1000.0f);
        r.fOpen = r.fPreClose * 1.001f;
        r.fHigh = r.fNow * 1.02f;
        r.fLow = r.fNow * 0.98f;
        r.lVolumn = 100000LL + i * 977;
        r.fAmount = float(r.lVolumn) * r.fNow * 100;
        r.fLTSZ = 8e9f + i * 1e5f;
        r.fZSZ = 1e10f + i * 1e5f;
        r.fMainBuy1 = 1.5e7f + i;
        r.fMainSell1 = 1.2e7f + i;
        r.fMainBuy2 = 3.1e7f + i;
        r.fMainSell2 = 2.9e7f + i;
        r.fWeiBi = ((i * 11) % 200 - 100) / 100.0f;
        r.fChgSpeed = ((i * 3) % 20 - 10) / 1000.0f;
        r.fDay5Base = r.fPreClose * 0.97f;
        r.fDay10Base = r.fPreClose * 0.95f;
        r.fDay20Base = r.fPreClose * 0.9f;
        r.fVolumnRatio = 0.8f + (i % 30) * 0.05f;
        r.iTime = 145959;
        r.fHSL = 0.0123f + i * 1e-6f;
        r.fPE = 15.5f + i % 30;
        r.lSellVol1 = 200 + i % 70;
        r.lBuyVol1 = 300 + i % 50;
        r.lSellVol2 = 500 + i % 90;
        r.lBuyVol2 = 400 + i % 80;
        r.lCurVolumn = 12 + i % 40;
        // Inner and outer volume have to add up to the total, so the outer one is taken as the
        // remainder, not halved again: row 1 splits 100,977 into 50,487 and 50,490. Even in the
        // last row the half is far above i, so neither goes negative.
        r.lInnerVolumn = r.lVolumn / 2 - i;
        r.lOuterVolumn = r.lVolumn - r.lInnerVolumn;
        r.fHSZ = r.fZSZ / 1e4f;
        r.fLTSZZ = r.fLTSZ / 1e4f;
        r.fLimitUp = r.fPreClose * 1.1f;
        r.fLimitDown = r.fPreClose * 0.9f;
        // A multiple of 50 is a multiple of 10 too, so these 100 rows are all plate rows, the
        // fullest of the page.
        if (i % 50 == 0) {
            r.fFDAmount = 2.5e7f + i;
            r.fFCRatio = 0.02f;
            r.fFDRatio = 0.003f;
        }
        if (plate) {
            // The row number is padded with zeros to six digits, which keeps the codes equally
            // long and distinct: row 50 becomes 2004000050.
            r.stPlateInfo.sDtSecCode = QStringLiteral("2004%1").arg(i, 6, 10, QLatin1Char('0'));
            r.stLeadCode = leadCode(i);
            r.stLeadCode2 = leadCode(i + 1);
            r.iFlatCount = i % 7;
            r.iRiseCount = 20 + i % 30;
            r.iFallCount = 10 + i % 25;
            r.iLimitUpCount = i % 4;
            r.mExtra28.insert(1, texts().at(i).concept);
        }
        r.stShortTrend = tag(i, 1);
        r.stLongTrend = tag(i, 2);
        r.stCPSig = tag(i, 3);
        rsp.vRDQuoteSortDesc.push_back(r);
    }
    return rsp;
}

// Daily bars, oldest first, from 1986 on: a slow random-looking walk around 20 yuan.
Viroz::KLineRsp makeKLineRsp()
{
    Viroz::KLineRsp rsp;
    rsp.eKLineType = 4;
    float close = 20;
    for (int i = 0; i < kBars; ++i) {
        Viroz::KLineDesc b;
        // 250 bars make a year and 21 a month, counted from 0. Bar 0 is 19860102, bar 20 is
        // 19860122, bar 21 is 19860202, bar 249 is 19861220 and bar 250 is 19870102. Month and day
        // never pass 12 and 22, so each date exists and is later than the one before.
        b.lDate = 19860101 + (i / 250) * 10000 + ((i % 250) / 21) * 100 + (i % 21) + 1;
        // Until close is reassigned below, it still holds the previous bar's close, which both
        // this field and the open are worked out from. Moving the reassignment up would break the
        // link between neighbouring bars.
        b.fPreClose = close;
        b.fOpen = close * (1 + ((i * 7) % 11 - 5) / 1000.0f);
        // As 37 and 41 share no factor, each step from -2.0 % to +2.0 % comes once in every 41
        // bars. The steps nearly cancel out: a full cycle multiplies the close by about 0.997, so
        // prices drift slowly instead of running away.
        close = close * (1 + ((i * 37) % 41 - 20) / 1000.0f);
        b.fClose = close;
        // Taken from the larger of open and close, as the low is from the smaller, so that both
        // always lie between low and high whichever way the bar went.
        b.fHigh = std::max(b.fOpen, b.fClose) * 1.01f;
        b.fLow = std::min(b.fOpen, b.fClose) * 0.99f;
        b.lVolumn = 5'000'000LL + (i * 7919) % 3'000'000;
        // Multiplied in double because the product runs to tens of millions, while a float holds
        // whole numbers exactly only up to 16,777,216.
        b.lAmount = int64_t(double(b.lVolumn) * close);
        b.lDayVolumn = b.lVolumn;
        b.lDayAmount = b.lAmount;
        b.fHSL = 0.005f + (i % 100) * 1e-4f;
        b.fLimitUp = b.fPreClose * 1.1f;
        b.fLimitDown = b.fPreClose * 0.9f;
        rsp.vKLineDesc.push_back(b);
    }
    return rsp;
}

// A nested record that differs from its default; protobuf leaves the others out.
template<typename Record>
bool isSet(const Record &record)
{
    return !(record == Record());
}

// These small overloads fill a message that its parent owns and has already created. Strings go
// from Qt's UTF-16 to UTF-8 on the way; as the callers convert before their timed loops, that cost
// is in no figure.
void toProto(const Viroz::PlateInfo &r, benchpb_records::PlateInfo *p)
{
    p->set_dt_sec_code(r.sDtSecCode.toStdString());
    p->set_extra(r.sExtra.toStdString());
}

void toProto(const Viroz::RDQuoteLeadCode &r, benchpb_records::LeadCode *p)
{
    p->set_dt_sec_code(r.sDtSecCode.toStdString());
    p->set_sec_name(r.sSecName.toStdString());
    p->set_extra2(r.fExtra2);
    p->set_extra3(r.fExtra3);
}

void toProto(const Viroz::LongShortTag &r, benchpb_records::LongShortTag *p)
{
    p->set_signal(r.eSignal);
    p->set_signal_value(r.iSignalValue);
    p->set_extra2(r.iExtra2);
}

// Copies field by field, those that makeSortRsp leaves alone included, so that both sides still
// carry the same data once the fixture fills more of them. A field added to the record must be
// added here by hand.
benchpb_records::QuoteSortRsp toProto(const Viroz::RDQuoteSortRsp &rsp)
{
    benchpb_records::QuoteSortRsp out;
    for (const Viroz::RDQuoteSortDesc &r : rsp.vRDQuoteSortDesc) {
        // The new row belongs to out, and the pointer serves only for filling it in this pass.
        benchpb_records::QuoteSortDesc *p = out.add_rows();
        p->set_dt_sec_code(r.sDtSecCode.toStdString());
        p->set_sec_name(r.sSecName.toStdString());
        p->set_now(r.fNow);
        p->set_open(r.fOpen);
        p->set_high(r.fHigh);
        p->set_low(r.fLow);
        p->set_pre_close(r.fPreClose);
        p->set_volumn(r.lVolumn);
        p->set_amount(r.fAmount);
        p->set_ltsz(r.fLTSZ);
        p->set_zsz(r.fZSZ);
        p->set_main_buy1(r.fMainBuy1);
        p->set_main_sell1(r.fMainSell1);
        p->set_main_buy2(r.fMainBuy2);
        p->set_main_sell2(r.fMainSell2);
        p->set_extra15(r.fMidBuy);
        p->set_extra16(r.fMidSell);
        p->set_extra17(r.fSmallBuy);
        p->set_extra18(r.fSmallSell);
        p->set_wei_bi(r.fWeiBi);
        p->set_chg_speed(r.fChgSpeed);
        p->set_extra21(r.fExtra21);
        p->set_extra22(r.fExtra22);
        p->set_day5_base(r.fDay5Base);
        p->set_day10_base(r.fDay10Base);
        p->set_day20_base(r.fDay20Base);
        p->set_extra26(r.fExtra26);
        p->set_volumn_ratio(r.fVolumnRatio);
        for (auto it = r.mExtra28.cbegin(); it != r.mExtra28.cend(); ++it)
            (*p->mutable_extra28())[it.key()] = it.value().toStdString();
        // Asked before mutable_plate_info(), because that call alone makes the nested message
        // present, and a present one takes up bytes even when empty. The nine stock rows in ten
        // skip the plate info and both leaders this way.
        if (isSet(r.stPlateInfo))
            toProto(r.stPlateInfo, p->mutable_plate_info());
        if (isSet(r.stLeadCode))
            toProto(r.stLeadCode, p->mutable_lead_code());
        p->set_time(r.iTime);
        p->set_hsl(r.fHSL);
        p->set_pe(r.fPE);
        p->set_extra34(r.iExtra34);
        p->set_sell_vol1(r.lSellVol1);
        p->set_buy_vol1(r.lBuyVol1);
        p->set_sell_vol2(r.lSellVol2);
        p->set_buy_vol2(r.lBuyVol2);
        p->set_extra39(r.lExtra39);
        p->set_extra40(r.lExtra40);
        p->set_extra41(r.lExtra41);
        p->set_extra42(r.lExtra42);
        p->set_extra43(r.sExtra43.toStdString());
        p->set_cur_volumn(r.lCurVolumn);
        p->set_extra45(r.iExtra45);
        p->set_inner_volumn(r.lInnerVolumn);
        p->set_outer_volumn(r.lOuterVolumn);
        p->set_flat_count(r.iFlatCount);
        p->set_rise_count(r.iRiseCount);
        p->set_fall_count(r.iFallCount);
        p->set_limit_up_count(r.iLimitUpCount);
        if (isSet(r.stLeadCode2))
            toProto(r.stLeadCode2, p->mutable_lead_code2());
        p->set_extra53(r.sExtra53.toStdString());
        p->set_extra54(r.sExtra54.toStdString());
        p->set_extra55(r.sExtra55.toStdString());
        p->set_extra56(r.sExtra56.toStdString());
        p->set_extra57(r.sExtra57.toStdString());
        p->set_extra58(r.fExtra58);
        p->set_extra59(r.fExtra59);
        p->set_hsz(r.fHSZ);
        p->set_ltszz(r.fLTSZZ);
        p->set_extra62(r.lExtra62);
        p->set_fd_amount(r.fFDAmount);
        p->set_fc_ratio(r.fFCRatio);
        p->set_fd_ratio(r.fFDRatio);
        p->set_extra66(r.fExtra66);
        p->set_extra67(r.iExtra67);
        p->set_limit_up(r.fLimitUp);
        p->set_limit_down(r.fLimitDown);
        p->set_extra70(r.fExtra70);
        p->set_extra71(r.iExtra71);
        p->set_extra72(r.iExtra72);
        p->set_extra73(r.iExtra73);
        if (isSet(r.stShortTrend))
            toProto(r.stShortTrend, p->mutable_short_trend());
        if (isSet(r.stLongTrend))
            toProto(r.stLongTrend, p->mutable_long_trend());
        if (isSet(r.stCPSig))
            toProto(r.stCPSig, p->mutable_cp_sig());
    }
    out.set_total(rsp.iTotal);
    return out;
}

benchpb_records::KLineRsp toProto(const Viroz::KLineRsp &rsp)
{
    benchpb_records::KLineRsp out;
    for (const Viroz::KLineDesc &b : rsp.vKLineDesc) {
        benchpb_records::KLineDesc *p = out.add_bars();
        p->set_date(b.lDate);
        p->set_minute(b.lMinute);
        p->set_open(b.fOpen);
        p->set_high(b.fHigh);
        p->set_low(b.fLow);
        p->set_close(b.fClose);
        p->set_amount(b.lAmount);
        p->set_volumn(b.lVolumn);
        p->set_extra8(b.lExtra8);
        p->set_extra9(b.lExtra9);
        p->set_extra10(b.fExtra10);
        p->set_day_volumn(b.lDayVolumn);
        p->set_day_amount(b.lDayAmount);
        p->set_pre_close(b.fPreClose);
        p->set_hsl(b.fHSL);
        p->set_extra202(b.lExtra202);
        p->set_extra203(b.lExtra203);
        p->set_extra204(b.lExtra204);
        p->set_limit_up(b.fLimitUp);
        p->set_extra206(b.fExtra206);
        p->set_limit_down(b.fLimitDown);
    }
    out.set_kline_type(rsp.eKLineType);
    return out;
}

// The reply is there only to pick the overload by its type, which lets encodePacket stay one
// template for both calls. The names are written into the packet, so a new reply type needs an
// overload of its own here.
void setCall(tars::MapProtoLite &packet, const Viroz::RDQuoteSortRsp &)
{
    packet.setServantName(QStringLiteral("QuotePCSort"));
    packet.setFuncName(QStringLiteral("getPCQuoteSort"));
}

void setCall(tars::MapProtoLite &packet, const Viroz::KLineRsp &)
{
    packet.setServantName(QStringLiteral("quote"));
    packet.setFuncName(QStringLiteral("getKLine"));
}

template<typename Rsp>
QByteArray encodePacket(const Rsp &rsp)
{
    tars::MapProtoLite packet;
    setCall(packet, rsp);
    // A fixed id, so that each round encodes the very same frame and its size can stand for all
    // rounds.
    packet.setRequestId(1);
    packet.write(QStringLiteral("rsp"), rsp);
    return packet.encode();
}

// A function returning a reference can be a template argument of the cases, which call it as
// Source() without copying the reply. It is built once, on first use.
const Viroz::RDQuoteSortRsp &sortRsp()
{
    static const Viroz::RDQuoteSortRsp r = makeSortRsp();
    return r;
}

const Viroz::KLineRsp &klineRsp()
{
    static const Viroz::KLineRsp r = makeKLineRsp();
    return r;
}

int rowCount(const benchpb_records::QuoteSortRsp &rsp)
{
    return rsp.rows_size();
}

int rowCount(const benchpb_records::KLineRsp &rsp)
{
    return rsp.bars_size();
}

// The inner block ends before the second lap, so releasing the packet and the frame counts as part
// of encoding. The first lap's result is dropped: it only sets the start.
template<auto Source>
void encode_viroz(benchmark::State &state, const char *name)
{
    size_t bytes = 0;
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        {
            const QByteArray frame = encodePacket(Source());
            bytes = size_t(frame.size());
            benchmark::DoNotOptimize(frame.constData());
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

template<auto Source>
void encode_reference(benchmark::State &state, const char *name)
{
    const auto proto = toProto(Source());
    std::string out;
    // Made after the conversion to protobuf, so that preparing the message stays out of the
    // counted rounds.
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        proto.SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * out.size()));
}

// Decodes a new reply into back; reused, into the one decoded before, as a list that refreshes
// keeps it: the rows and their texts are read over. protobuf's way of doing the same is parsing
// into the message it parsed before, whose cleared rows and strings it reuses.
template<auto Source, bool reused = false>
void decode_viroz(benchmark::State &state, const char *name)
{
    using Rsp = std::decay_t<decltype(Source())>;
    const QByteArray frame = encodePacket(Source());
    Rsp kept;
    // The check and the timed loop both go through this lambda, so what is timed is what was
    // verified. The packet is new in each call; only back can carry anything over from one round
    // to the next.
    const auto decodeInto = [&](Rsp &back) {
        tars::MapProtoLite packet;
        packet.decode(frame, 4);
        if constexpr (reused)
            packet.readReusing(QStringLiteral("rsp"), back);
        else
            packet.read(QStringLiteral("rsp"), back);
    };
    // A frame that silently decodes to nothing would make the figures meaningless.
    for (int i = 0; i < 2; ++i) {
        // Two passes matter when reusing: the first fills the empty kept, the second reads over a
        // filled one, as each timed round does. A text or row left over from the earlier decode
        // would show up in the comparison.
        Rsp fresh;
        // Both operands are lvalues of the same type, so this binds to one of them and copies
        // nothing.
        Rsp &back = reused ? kept : fresh;
        decodeInto(back);
        if (!(back == Source())) {
            state.SkipWithError("the frame does not decode back to the reply");
            return;
        }
    }
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        {
            // Freeing a fresh reply is timed too, as the arena's release is on the other side.
            Rsp fresh;
            Rsp &back = reused ? kept : fresh;
            decodeInto(back);
            benchmark::DoNotOptimize(&back);
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * frame.size()));
}

template<auto Source>
void decode_reference(benchmark::State &state, const char *name)
{
    using Proto = decltype(toProto(Source()));
    std::string bytes;
    int rows = 0;
    {
        // The message lives only in this block: its bytes and row count are all that is needed
        // later, and it is freed before the timing starts.
        const Proto proto = toProto(Source());
        bytes = proto.SerializeAsString();
        rows = rowCount(proto);
    }
    Bench::ArenaParser<Proto> parser(bytes);
    // No message has -1 rows, so a callback that never ran fails the check as well. The check
    // covers the number of rows, not their fields.
    int parsedRows = -1;
    if (!parser.parse(bytes, [&](const Proto &back) { parsedRows = rowCount(back); })
        || parsedRows != rows) {
        state.SkipWithError("the message does not parse back to the reply");
        return;
    }
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        parser.parse(bytes, [](const Proto &back) { benchmark::DoNotOptimize(&back); });
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

// protobuf parsing into the message it parsed before (see decode_viroz).
template<auto Source>
void decodeReused_reference(benchmark::State &state, const char *name)
{
    using Proto = decltype(toProto(Source()));
    const Proto proto = toProto(Source());
    const std::string bytes = proto.SerializeAsString();
    Proto back;
    // Parsed twice for the same reason as in decode_viroz: the second time goes into a message
    // already filled, and the timed rounds start from that state.
    if (!back.ParseFromString(bytes) || !back.ParseFromString(bytes)
        || rowCount(back) != rowCount(proto)) {
        state.SkipWithError("the message does not parse back to the reply");
        return;
    }
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        back.ParseFromString(bytes);
        benchmark::DoNotOptimize(&back);
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

} // namespace

// Rounds counted a case under callgrind, which runs a decode of the rows some fifty times slower.
constexpr benchmark::IterationCount kCountedRounds = 20;

int main(int argc, char **argv)
{
    // The two sides of a comparison share the name before the slash. The template arguments choose
    // the reply and, for decode_viroz, whether the last one is reused.
    const std::pair<const char *, CountedCase> cases[]
        = { { "decodeSortRows5000Reused/viroz", decode_viroz<sortRsp, true> },
              { "decodeSortRows5000Reused/reference", decodeReused_reference<sortRsp> },
              { "decodeKLine10000Reused/viroz", decode_viroz<klineRsp, true> },
              { "decodeKLine10000Reused/reference", decodeReused_reference<klineRsp> },
              { "encodeSortRows5000/viroz", encode_viroz<sortRsp> },
              { "encodeSortRows5000/reference", encode_reference<sortRsp> },
              { "decodeSortRows5000/viroz", decode_viroz<sortRsp> },
              { "decodeSortRows5000/reference", decode_reference<sortRsp> },
              { "encodeKLine10000/viroz", encode_viroz<klineRsp> },
              { "encodeKLine10000/reference", encode_reference<klineRsp> },
              { "decodeKLine10000/viroz", decode_viroz<klineRsp> },
              { "decodeKLine10000/reference", decode_reference<klineRsp> } };
    // UseManualTime makes the library take the times the cases hand to SetIterationTime; without
    // it the thread's CPU laps would not be what is reported.
    for (const auto &[name, run] : cases)
        registerCounted(name, run, kCountedRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The exit code passes a failure noted by the reporter on to whatever started the program.
    return reporter.failed() ? 1 : 0;
}
