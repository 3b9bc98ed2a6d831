// Encoding and decoding a reply of 5,000 quote rows with the tag codec, side by side with
// protobuf (lite) on the same data, each done as well as its library allows: protobuf encodes a
// message built once into an output string it keeps, and parses onto an arena whose block it
// keeps. The rows' texts are those of 5,000 distinct stocks. Throughput counts the encoded bytes
// of each format.
//
// Each side is timed by its thread's CPU time: both decode and encode on the benchmark's thread
// and wait for nothing, so that a difference of wall time would be the time the machine's other
// work took their core, which followed the load and moved the ratio with it. Under valgrind
// --tool=callgrind --instr-atstart=no each case counts twenty rounds alone, dumped under its name:
// counts that hold from run to run whatever the load.

#include "arenaparse.h"
#include "benchrow.h"
#include "benchrow.pb.h"
#include "callgrindcount.h"
#include "comparisonreporter.h"
#include "cpuclock.h"
#include "markettexts.h"
#include "tars/mapprotolite.h"

#include <utility>

namespace {

constexpr int kRows = 5000;

Bench::Reply makeReply()
{
    const QVector<Bench::MarketTexts> texts = Bench::marketTexts(kRows);
    Bench::Reply reply;
    for (int i = 0; i < kRows; ++i) {
        const Bench::MarketTexts &text = texts.at(i);
        Bench::Row r;
        r.sCode = text.code;
        r.sName = text.name;
        r.iMarket = i % 2;
        r.iType = 1;
        r.dPreClose = 10 + (i % 400) * 0.13;
        r.dPrice = r.dPreClose * (1 + ((i * 37) % 200 - 100) / 1000.0);
        r.dOpen = r.dPreClose * 1.001;
        r.dHigh = r.dPrice * 1.02;
        r.dLow = r.dPrice * 0.98;
        r.lVolume = 100000LL + i * 977;
        r.dAmount = double(r.lVolume) * r.dPrice * 100;
        r.fChangeRatio = float(r.dPrice / r.dPreClose - 1);
        r.fTurnover = 0.0123f + i * 1e-6f;
        r.iTime = 145959;
        r.lTotalShares = 1'000'000'000LL + i;
        r.lFloatShares = 800'000'000LL + i;
        r.dBuyPrice1 = r.dPrice - 0.01;
        r.lBuyVolume1 = 300 + i % 50;
        r.dSellPrice1 = r.dPrice + 0.01;
        r.lSellVolume1 = 200 + i % 70;
        r.sIndustry = text.industry;
        r.sConcept = text.concept;
        r.bSuspended = i % 97 == 0;
        r.iLotSize = 100;
        r.dPe = 15.5 + i % 30;
        r.dPb = 1.2 + (i % 10) * 0.1;
        r.fAmplitude = 0.04f;
        r.iRiseDays = i % 7 - 3;
        r.sPinyin = text.pinyin;
        r.iFlags = uint32_t(i);
        reply.vRows.push_back(r);
    }
    return reply;
}

benchpb::Reply toProto(const Bench::Reply &reply)
{
    benchpb::Reply out;
    for (const Bench::Row &r : reply.vRows) {
        benchpb::Row *p = out.add_rows();
        p->set_code(r.sCode.toStdString());
        p->set_name(r.sName.toStdString());
        p->set_market(r.iMarket);
        p->set_type(r.iType);
        p->set_price(r.dPrice);
        p->set_pre_close(r.dPreClose);
        p->set_open(r.dOpen);
        p->set_high(r.dHigh);
        p->set_low(r.dLow);
        p->set_volume(r.lVolume);
        p->set_amount(r.dAmount);
        p->set_change_ratio(r.fChangeRatio);
        p->set_turnover(r.fTurnover);
        p->set_time(r.iTime);
        p->set_total_shares(r.lTotalShares);
        p->set_float_shares(r.lFloatShares);
        p->set_buy_price1(r.dBuyPrice1);
        p->set_buy_volume1(r.lBuyVolume1);
        p->set_sell_price1(r.dSellPrice1);
        p->set_sell_volume1(r.lSellVolume1);
        p->set_industry(r.sIndustry.toStdString());
        p->set_concept(r.sConcept.toStdString());
        p->set_suspended(r.bSuspended);
        p->set_lot_size(r.iLotSize);
        p->set_pe(r.dPe);
        p->set_pb(r.dPb);
        p->set_amplitude(r.fAmplitude);
        p->set_rise_days(r.iRiseDays);
        p->set_pinyin(r.sPinyin.toStdString());
        p->set_flags(r.iFlags);
    }
    return out;
}

QByteArray encodePacket(const Bench::Reply &reply)
{
    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("QuotePCSort"));
    packet.setFuncName(QStringLiteral("getPCQuoteSort"));
    packet.setRequestId(1);
    packet.write(QStringLiteral("rsp"), reply);
    return packet.encode();
}

const Bench::Reply &reply()
{
    static const Bench::Reply r = makeReply();
    return r;
}

void encodeRows_viroz(benchmark::State &state, const char *name)
{
    size_t bytes = 0;
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        {
            const QByteArray frame = encodePacket(reply());
            bytes = size_t(frame.size());
            benchmark::DoNotOptimize(frame.constData());
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void encodeRows_reference(benchmark::State &state, const char *name)
{
    const benchpb::Reply proto = toProto(reply());
    std::string out;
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

void decodeRows_viroz(benchmark::State &state, const char *name)
{
    const QByteArray frame = encodePacket(reply());
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        {
            // Freeing the reply is timed too, as the arena's release is on the other side.
            tars::MapProtoLite packet;
            packet.decode(frame, 4);
            Bench::Reply back;
            packet.read(QStringLiteral("rsp"), back);
            benchmark::DoNotOptimize(back.vRows.size());
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * frame.size()));
}

void decodeRows_reference(benchmark::State &state, const char *name)
{
    const std::string bytes = toProto(reply()).SerializeAsString();
    Bench::ArenaParser<benchpb::Reply> parser(bytes);
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        const bool parsed = parser.parse(
            bytes, [](const benchpb::Reply &back) { benchmark::DoNotOptimize(back.rows_size()); });
        if (!parsed) {
            state.SkipWithError("the message does not parse back");
            break;
        }
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

// Decoding each reply into the one decoded before, as the market lists and K-line charts now do
// with their refreshes (see bench_records): our rows and texts are read over; protobuf parses
// into the message it parsed before, a heap message, whose cleared rows and strings take the
// next reply in the memory they have (kept on an arena instead, it runs up to three times
// slower: what the arena hands out it only gets back with the arena).
void decodeRowsReused_viroz(benchmark::State &state, const char *name)
{
    const QByteArray frame = encodePacket(reply());
    Bench::Reply back;
    {
        const CountedRounds counted(state, name);
        CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
        for (auto _ : state) {
            clock.lap();
            {
                tars::MapProtoLite packet;
                packet.decode(frame, 4);
                packet.readReusing(QStringLiteral("rsp"), back);
                benchmark::DoNotOptimize(back.vRows.size());
            }
            state.SetIterationTime(clock.lap());
        }
    }
    if (!(back == reply()))
        state.SkipWithError("the frame does not decode back to the reply");
    state.SetBytesProcessed(int64_t(state.iterations() * frame.size()));
}

void decodeRowsReused_reference(benchmark::State &state, const char *name)
{
    const std::string bytes = toProto(reply()).SerializeAsString();
    benchpb::Reply back;
    const CountedRounds counted(state, name);
    CpuClock clock({ CLOCK_THREAD_CPUTIME_ID });
    for (auto _ : state) {
        clock.lap();
        if (!back.ParseFromString(bytes)) {
            state.SkipWithError("the message does not parse back");
            break;
        }
        benchmark::DoNotOptimize(back.rows_size());
        state.SetIterationTime(clock.lap());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

} // namespace

// Rounds counted a case under callgrind, which runs a decode of the rows some fifty times slower.
constexpr benchmark::IterationCount kCountedRounds = 20;

int main(int argc, char **argv)
{
    const std::pair<const char *, CountedCase> cases[]
        = { { "decode5000RowsReused/viroz", decodeRowsReused_viroz },
              { "decode5000RowsReused/reference", decodeRowsReused_reference },
              { "encode5000Rows/viroz", encodeRows_viroz },
              { "encode5000Rows/reference", encodeRows_reference },
              { "decode5000Rows/viroz", decodeRows_viroz },
              { "decode5000Rows/reference", decodeRows_reference } };
    for (const auto &[name, run] : cases)
        registerCounted(name, run, kCountedRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
