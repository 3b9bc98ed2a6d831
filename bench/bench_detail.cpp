// The stock detail page's left table: a pushed quote finding its row, against the walk over
// every row that a table without a code index makes, and filling the table with a whole list,
// against one bare model reset and against appending row by row.
//
// Cases "<case>/viroz" and "<case>/reference" are paired; the scaling of a push from 50 to 5,000
// rows and a push against filling the table are printed after the runs.

#include "cellchanges.h"
#include "comparisonreporter.h"

#include "cache/cachemanager.h"
#include "model/modelinternalrdquotesortdesc.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/rdquotesortdescadapter.h"
#include "model/stockfield.h"
#include "ui/detail/quotepanel.h"
#include "widgets/simplestocktable.h"

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Viroz;

namespace {

QList<RDQuoteSortDescModel> listOf(int rows)
{
    QList<RDQuoteSortDescModel> list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        RDQuoteSortDescModel row;
        row.dtSecCode = QStringLiteral("0101%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
        row.name = QStringLiteral("维罗%1").arg(i);
        row.preClose = 10.0f + float(i % 50) * 0.1f;
        row.now = row.preClose * 1.01f;
        row.caculate();
        list.append(row);
    }
    return list;
}

// 10:00 China time of a trading day: inside the session, so pushes reach the table.
int sessionTime()
{
    return int(QDateTime(QDate(2020, 8, 13), QTime(10, 0), QTimeZone(8 * 3600)).toSecsSinceEpoch());
}

struct Page
{
    explicit Page(int rows)
        : list(listOf(rows))
    {
        page.resize(1200, 800);
        page.show();
        page.setStockListData(list, 0);
        QApplication::processEvents();
    }

    SecQuote quoteFor(int n) const
    {
        // Rows all over the list, the last ones included.
        const RDQuoteSortDescModel &row = list.at((n * 97 + list.size() - 1) % list.size());
        SecQuote quote;
        quote.sDtSecCode = row.dtSecCode;
        quote.fPreClose = row.preClose;
        quote.fNow = row.preClose * (1.0f + float(n % 9) * 0.001f);
        quote.iTime = sessionTime();
        return quote;
    }

    QList<RDQuoteSortDescModel> list;
    QuotePanel page;
};

void push(benchmark::State &state, int rows)
{
    Page screen(rows);
    // Read as the push returns: the flash's ticks in the event processing announce cells too.
    const CellChanges cells({ screen.page.leftTable->model() });
    int n = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        screen.page.quotePushed(screen.quoteFor(n++));
        if (!cells.changedSince(cellsBefore, state))
            break;
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same push as the page, its row found by walking the rows in order.
void pushWalkingTheRows(benchmark::State &state, int rows)
{
    Page screen(rows);
    auto *model = qobject_cast<RDQuotePlateSortModel *>(screen.page.leftTable->model());
    const CellChanges cells({ model });
    int n = 0;
    for (auto _ : state) {
        const qint64 cellsBefore = cells.count();
        const SecQuote quote = screen.quoteFor(n++);
        int row = -1;
        for (int i = 0; i < model->rows.size(); ++i) {
            if (model->rows.at(i).dtSecCode == quote.sDtSecCode) {
                row = i;
                break;
            }
        }
        if (row >= 0) {
            ModelInternal::RDQuoteSortDesc &item = model->rows[row];
            if (qAbs(item.now - quote.fNow) >= 0.01f)
                screen.page.leftTable->flushIndex(row, 2, QColor(0x31, 0x19, 0x1d), 1000);
            item = quote;
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                emit model->dataChanged(cell, cell);
            }
        }
        if (!cells.changedSince(cellsBefore, state))
            break;
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void fillPage(benchmark::State &state, int rows)
{
    Page screen(50);
    const QList<RDQuoteSortDescModel> list = listOf(rows);
    for (auto _ : state) {
        screen.page.setStockListData(list, 0);
        QApplication::processEvents();
    }
}

// One bare model reset of the same rows on the same table: the least a whole new list costs.
void fillByReset(benchmark::State &state, int rows)
{
    SimpleStockTable table;
    table.resize(225, 800);
    auto *model = new RDQuotePlateSortModel(&table);
    model->setColumnCount(3);
    model->bindField(0, StockFieldNameAndCode);
    model->bindField(1, StockFieldNow);
    model->bindField(2, StockFieldChange);
    table.setModel(model);
    table.show();
    const QList<RDQuoteSortDescModel> list = listOf(rows);
    const RDQuoteSortDescAdapter adapter;
    for (auto _ : state) {
        model->beginResetModel();
        model->rows.clear();
        model->rows.reserve(list.size());
        for (const RDQuoteSortDescModel &entry : list) {
            ModelInternal::RDQuoteSortDesc item;
            item = adapter.toRDQuoteSortDesc(entry);
            model->rows.append(item);
        }
        model->endResetModel();
        table.selectRow(0);
        QApplication::processEvents();
    }
}

// Row by row into a shown table, one layout change each.
void fillByAppending(benchmark::State &state, int rows)
{
    SimpleStockTable table;
    table.resize(225, 800);
    table.show();
    const QList<RDQuoteSortDescModel> list = listOf(rows);
    const RDQuoteSortDescAdapter adapter;
    for (auto _ : state) {
        auto *model = new RDQuotePlateSortModel(&table);
        model->setColumnCount(3);
        table.setModel(model);
        for (const RDQuoteSortDescModel &entry : list) {
            ModelInternal::RDQuoteSortDesc item;
            item = adapter.toRDQuoteSortDesc(entry);
            model->appendItem(item);
        }
        table.selectRow(0);
        QApplication::processEvents();
        table.setModel(nullptr);
        delete model;
    }
}

// The two targets after the paired figures.
class DetailReporter : public ComparisonReporter
{
public:
    void Finalize() override
    {
        ComparisonReporter::Finalize();
        const double push5000 = seconds("push5000", "viroz");
        const double push50 = seconds("push50", "viroz");
        const double fill = seconds("fill5000", "viroz");
        const double appended = seconds("fill5000", "append");
        if (push5000 > 0 && push50 > 0)
            std::printf(
                "push at 5,000 rows over 50 rows: %.2f (target <= 1.5)\n", push5000 / push50);
        if (push5000 > 0 && fill > 0)
            std::printf("filling 5,000 rows over one push at 5,000: %.0f (target >= 100)\n",
                fill / push5000);
        if (fill > 0 && appended > 0)
            std::printf("appending row by row over the page's fill: %.1f\n", appended / fill);
    }
};

} // namespace

BENCHMARK_CAPTURE(push, rows5000, 5000)->Name("push5000/viroz");
BENCHMARK_CAPTURE(pushWalkingTheRows, rows5000, 5000)->Name("push5000/reference");
BENCHMARK_CAPTURE(push, rows50, 50)->Name("push50/viroz");
BENCHMARK_CAPTURE(pushWalkingTheRows, rows50, 50)->Name("push50/reference");
BENCHMARK_CAPTURE(fillPage, rows5000, 5000)->Name("fill5000/viroz");
BENCHMARK_CAPTURE(fillByReset, rows5000, 5000)->Name("fill5000/reference");
BENCHMARK_CAPTURE(fillByAppending, rows5000, 5000)->Name("fill5000/append")->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CacheManager::instance()->setDeepStyle();
    benchmark::Initialize(&argc, argv);
    DetailReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
