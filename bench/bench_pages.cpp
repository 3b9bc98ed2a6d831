// Page hot paths, each against a fair reference in the same run.
//
// unusual/push: one pushed quote into the home page's unusual-movement list (offscreen, shown,
// 1,000 records of distinct stocks with two related stocks each). The list finds the rows of the
// pushed code through its code index and rewrites those only; the reference rewrites every row,
// checking each record and its related stocks for the code. unusual/push-50 is the list at 50
// records: a push should cost about the same whatever the length of the list. Each push is
// followed by the event processing that repaints what changed.

#include "comparisonreporter.h"
#include "domain/secquote.h"
#include "domain/unusualrecord.h"
#include "ui/home/transcationview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>

#include <memory>

namespace {

using Viroz::SecQuote;
using Viroz::TranscationView;
using Viroz::UnusualRecord;

constexpr int kRecordRole = Qt::UserRole + 1;

QString codeOf(int i)
{
    return QStringLiteral("0001%1").arg(600000 + i);
}

QList<UnusualRecord> unusualRecords(int n)
{
    QList<UnusualRecord> records;
    for (int i = 0; i < n; ++i) {
        UnusualRecord record;
        // Newest first: times count down from the close.
        record.iTime = 150000 - i;
        record.sDtSecCode = codeOf(i);
        record.sSecName = QStringLiteral("股票%1").arg(i);
        record.fChgRatio = 0.01f;
        for (int k = 1; k <= 2; ++k) {
            Viroz::UnusualMarketRelateStock related;
            related.sDtSecCode = codeOf(n + 2 * i + k);
            related.sSecName = QStringLiteral("相关%1").arg(i);
            record.vRelateStock.append(related);
        }
        records.append(record);
    }
    return records;
}

std::unique_ptr<TranscationView> shownList(int n)
{
    auto view = std::make_unique<TranscationView>();
    view->resize(333, 414);
    view->setDataSource(unusualRecords(n));
    view->show();
    QApplication::processEvents();
    return view;
}

SecQuote quoteOf(const QString &code, int step)
{
    SecQuote quote;
    quote.sDtSecCode = code;
    quote.fPreClose = 10.0f;
    quote.fNow = 10.0f + 0.01f * float(step % 50);
    quote.stOtherData.fChgSpeed = 0.001f * float(step % 7);
    return quote;
}

// Every row rewritten, each record checked for the code: the list without its code index.
void rewriteEveryRow(TranscationView &view, QList<UnusualRecord> &records, const SecQuote &quote)
{
    auto *model = static_cast<QStandardItemModel *>(view.model());
    const float change = (quote.fNow - quote.fPreClose) / quote.fPreClose;
    for (int row = 0; row < records.size() && row < model->rowCount(); ++row) {
        UnusualRecord &record = records[row];
        if (record.sDtSecCode == quote.sDtSecCode) {
            record.fChgRatio = change;
            record.fChgSpeed = quote.stOtherData.fChgSpeed;
        }
        for (Viroz::UnusualMarketRelateStock &related : record.vRelateStock) {
            if (related.sDtSecCode == quote.sDtSecCode) {
                related.fChgRatio = change;
                related.fChgSpeed = quote.stOtherData.fChgSpeed;
            }
        }
        model->item(row)->setData(QVariant::fromValue(UnusualRecordData { record }), kRecordRole);
    }
}

void pushViroz(benchmark::State &state, int n)
{
    const auto view = shownList(n);
    int step = 0;
    for (auto _ : state) {
        // Codes on screen and below it in turn.
        view->quotePushed(quoteOf(codeOf((step * 7) % n), step));
        QApplication::processEvents();
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}

void pushReference(benchmark::State &state, int n)
{
    const auto view = shownList(n);
    QList<UnusualRecord> records = view->records();
    int step = 0;
    for (auto _ : state) {
        rewriteEveryRow(*view, records, quoteOf(codeOf((step * 7) % n), step));
        QApplication::processEvents();
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark(
        "unusual/push/viroz", [](benchmark::State &state) { pushViroz(state, 1000); });
    benchmark::RegisterBenchmark(
        "unusual/push/reference", [](benchmark::State &state) { pushReference(state, 1000); });
    benchmark::RegisterBenchmark(
        "unusual/push-50/viroz", [](benchmark::State &state) { pushViroz(state, 50); });
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
