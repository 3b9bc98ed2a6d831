// Pushed quotes into a stock table model with a view attached (offscreen): the in-place update
// that announces only the changed cells, against a full model reset in the same run, at 5,000
// and at 100 rows. Each push is followed by the event processing that repaints what changed.
// The view is the watch list as a maximised full-HD window shows it: 26 quote columns of 70
// pixels, about 30 rows of 28 pixels; a push changes eight of a row's figures.

#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"
#include "widgets/simplestocktable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QVector>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

using Viroz::SimpleStockModel;

const QList<int> fields = { 1002, 1003, 1007, 1006, 1024, 1011, 1013, 1022, 1034, 1027, 1026, 1014,
    1015, 1016, 1004, 1005, 1008, 1009, 1010, 1012, 1017, 1018, 1023, 1025, 1028, 1029 };
const int visibleRows = 30;
// The columns a push changes: price, change %, change, volume, amount, turnover, speed,
// amplitude.
const int pushedColumns[] = { 2, 3, 4, 5, 6, 7, 8, 9 };

struct QuoteRow
{
    QString name;
    QString code;
    float preClose = 10;
    std::array<double, 26> values {};
};

// A quote table model as the pages build them: rows kept by value, found by code in O(1).
class QuoteTableModel : public SimpleStockModel
{
public:
    QuoteTableModel(int rows, QObject *parent)
        : SimpleStockModel(parent)
    {
        m_rows.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            QuoteRow row;
            row.code = QStringLiteral("0101%1").arg(600000 + i);
            row.name = QStringLiteral("股票%1").arg(i);
            row.preClose = 10.0f + float(i % 50);
            for (std::size_t c = 0; c < row.values.size(); ++c)
                row.values[c] = row.preClose * (1 + 0.001 * double(c));
            m_byCode.insert(row.code, i);
            m_rows.append(row);
        }
        setColumnCount(fields.size());
        bindFields(fields);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
            return SimpleStockModel::data(index, role);
        const QuoteRow &row = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return row.name;
        case 1:
            return row.code.mid(4);
        default:
            return QString::number(row.values[std::size_t(index.column())], 'f', 2);
        }
    }

    // The in-place push: one row changes, only its changed cells are announced, the price cell
    // flashes.
    void push(const QString &code, double price)
    {
        const int r = m_byCode.value(code, -1);
        if (r < 0)
            return;
        QuoteRow &row = m_rows[r];
        const bool rose = price > row.values[2];
        apply(row, price);
        for (int column : pushedColumns) {
            const QModelIndex cell = index(r, column);
            emit dataChanged(cell, cell);
        }
        setFlush(r, 2, rose ? QColor(0x31, 0x19, 0x1d) : QColor(0x12, 0x2a, 0x1e), 1000);
    }

    // The reference: the same change announced as a whole new table.
    void pushWithReset(const QString &code, double price)
    {
        const int r = m_byCode.value(code, -1);
        if (r < 0)
            return;
        beginResetModel();
        apply(m_rows[r], price);
        endResetModel();
    }

    QString codeOf(int row) const { return m_rows.at(row).code; }

private:
    static void apply(QuoteRow &row, double price)
    {
        for (int column : pushedColumns)
            row.values[std::size_t(column)] = price * (1 + 0.01 * column);
    }

    QVector<QuoteRow> m_rows;
    QHash<QString, int> m_byCode;
};

struct Screen
{
    explicit Screen(int rows)
    {
        model = new QuoteTableModel(rows, &table);
        table.setModel(model);
        table.setVerticalSectionHeight(28);
        table.horizontalHeader()->setDefaultSectionSize(70);
        table.resize(70 * fields.size() + 60, 28 * visibleRows + 40);
        table.show();
        QApplication::processEvents();
    }
    Viroz::SimpleStockTable table;
    QuoteTableModel *model = nullptr;
};

void pushes(benchmark::State &state, int rows, bool reset)
{
    Screen screen(rows);
    QStringList codes;
    for (int i = 0; i < visibleRows; ++i)
        codes << screen.model->codeOf(i);
    int n = 0;
    for (auto _ : state) {
        const int i = n % visibleRows;
        const double price = 10.0 + (n % 7) * 0.01 + i;
        if (reset)
            screen.model->pushWithReset(codes.at(i), price);
        else
            screen.model->push(codes.at(i), price);
        QApplication::processEvents();
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

// Prints, after the runs, pushes per second of each case and the two ratios that matter.
class PushReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end())
                continue;
            m_rates[run.run_name.function_name] = double(it->second);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %16s\n", "case", "pushes/s");
        for (const auto &[name, rate] : m_rates)
            std::printf("%-28s %16.0f\n", name.c_str(), rate);
        const double push5000 = rate("push5000/viroz");
        const double reset5000 = rate("push5000/reference");
        const double push100 = rate("push100/viroz");
        if (push5000 > 0 && reset5000 > 0)
            std::printf("in-place vs reset at 5,000 rows: %.1fx faster\n", push5000 / reset5000);
        if (push5000 > 0 && push100 > 0)
            std::printf("time per push, 5,000 rows over 100 rows: %.2f\n", push100 / push5000);
    }

private:
    double rate(const std::string &name) const
    {
        const auto it = m_rates.find(name);
        return it == m_rates.end() ? 0 : it->second;
    }

    std::map<std::string, double> m_rates;
};

} // namespace

BENCHMARK_CAPTURE(pushes, push5000, 5000, false)->Name("push5000/viroz");
BENCHMARK_CAPTURE(pushes, reset5000, 5000, true)->Name("push5000/reference");
BENCHMARK_CAPTURE(pushes, push100, 100, false)->Name("push100/viroz");
BENCHMARK_CAPTURE(pushes, reset100, 100, true)->Name("push100/reference");

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PushReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
