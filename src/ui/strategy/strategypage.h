#pragma once

// What the strategy page's tabs share inside this folder.

#include <QList>

namespace Viroz {
namespace StrategyPage {

// Each tab's refresh period and the header role that carries a column's field id.
constexpr int kTimerMs = 8000;
constexpr int kFieldRole = 259;

// Refreshes a table's rows in place: surplus rows go from the end, missing ones are appended,
// then every row is overwritten from the reply's row of the same index.
template<typename Row, typename Sources, typename Take>
void overwriteRows(QList<Row> &rows, const Sources &source, Take take)
{
    const int n = source.size();
    while (rows.size() > n)
        rows.removeLast();
    rows.reserve(n);
    while (rows.size() < n)
        rows.append(Row());
    for (int i = 0; i < n; ++i)
        rows[i] = take(source.at(i));
}

template<typename Row, typename Sources>
void overwriteRows(QList<Row> &rows, const Sources &source)
{
    using Source = typename Sources::value_type;
    overwriteRows(rows, source, [](const Source &s) -> const Source & { return s; });
}

} // namespace StrategyPage
} // namespace Viroz
