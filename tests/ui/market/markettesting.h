/*
 * Builds quote rows, column lists and a ready StockListView in memory. Field lists and titles pair
 * up by position, so a column's index is its place in the list, and Table::cell() uses that to
 * find a column from a field id. A Table gets its columns, header and size when constructed;
 * fill() then adds rows and draws them, and showNarrow() is for tests that need a window on
 * screen.
 */
#pragma once

// Quote rows, ready tables and cache set-up for the quote-table and market-centre tests.

#include "cache/cachemanager.h"
#include "model/rdquotesortdescmodel.h"
#include "ui/market/itemdata.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistview.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace MarketTest {

// The cache manager keeps its database under the home folder: a temporary one, then a skin
// (1 dark, 2 classic).
inline void setUpCache(QTemporaryDir &home, int skin = 1)
{
    // Set before instance() is called, so that a manager first created there already sees the
    // temporary home. The caller keeps the QTemporaryDir alive while the cache is in use, since
    // its destructor deletes the folder.
    qputenv("HOME", home.path().toUtf8());
    Viroz::CacheManager *cache = Viroz::CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
}

// The board list's columns.
inline const std::vector<int> &boardFields()
{
    static const std::vector<int> fields = { -1, 0, 1, 5, 14, 56, 57, 7, 1001, 9, 39, 36, 48, 12,
        13, 44, 45, 46, 16, 17, 18, 21, 22, 6, 47, 20, 23 };
    return fields;
}

// Parallel to boardFields(): title 10, 主力净额, belongs to field 39. A column added to one list needs
// its partner at the same place in the other.
inline const QStringList &boardTitles()
{
    static const QStringList titles = { QString(), QStringLiteral("代码"), QStringLiteral("名称"),
        QStringLiteral("现价"), QStringLiteral("涨跌幅"), QStringLiteral("短线"),
        QStringLiteral("中长线"), QStringLiteral("涨跌值"), QStringLiteral("现量"),
        QStringLiteral("涨速"), QStringLiteral("主力净额"), QStringLiteral("换手率"),
        QStringLiteral("换手Z"), QStringLiteral("量比"), QStringLiteral("振幅"),
        QStringLiteral("封单额"), QStringLiteral("封成比"), QStringLiteral("封单比"),
        QStringLiteral("5日涨幅"), QStringLiteral("10日涨幅"), QStringLiteral("20日涨幅"),
        QStringLiteral("成交量"), QStringLiteral("成交额"), QStringLiteral("流通市值"),
        QStringLiteral("流通市值Z"), QStringLiteral("总市值"), QStringLiteral("成交额占流通值比") };
    return titles;
}

// The plate list's columns.
inline const std::vector<int> &plateFields()
{
    // The order differs from the board's: field 14 is column 3 here and column 4 there.
    static const std::vector<int> fields
        = { -1, 0, 1, 14, 56, 57, 9, 49, 39, 25, 36, 12, 13, 16, 17, 18, 21, 22, 6, 20, 23 };
    return fields;
}

// A stock row that trades: code "0101600000" + n, 10.00 yesterday, 10.50 now.
inline Viroz::RDQuoteSortDescModel stockRow(int n = 0)
{
    Viroz::RDQuoteSortDescModel row;
    // Pads to six digits, so n = 5 gives "0101600005". Rows differ only in code and name; their
    // figures all tie, at a change of (10.5 - 10) / 10 = 5%.
    row.dtSecCode = QStringLiteral("0101%1").arg(600000 + n, 6, 10, QLatin1Char('0'));
    row.name = QStringLiteral("瑞博科技%1").arg(n);
    row.preClose = 10;
    row.open = 10.1f;
    row.high = 10.6f;
    row.low = 9.9f;
    row.now = 10.5f;
    row.volume = 123456;
    row.amount = 1.3e8f;
    row.circValue = 5e9f;
    row.totalValue = 8e9f;
    row.turnoverRate = 0.0123f;
    row.volumeRatio = 1.2f;
    row.limitUp = 11;
    row.limitDown = 9;
    return row;
}

// A table set up as the market centre sets up its board list, with the given rows written and
// drawn.
struct Table
{
    explicit Table(bool frozen = true, const std::vector<int> &fields = boardFields(),
        QStringList titles = QStringList())
        : view(nullptr, !frozen)
    {
        // The Chinese titles fit the board's field list only; another list without titles gets T0,
        // T1 and so on.
        if (titles.isEmpty()) {
            for (std::size_t i = 0; i < fields.size(); ++i)
                titles << (i < std::size_t(boardTitles().size()) && fields == boardFields()
                        ? boardTitles().at(int(i))
                        : QStringLiteral("T%1").arg(i));
        }
        view.fieldIds = fields;
        // The view is the header's parent and deletes it; the member pointer only refers to it.
        header = new Viroz::StockHeaderView(Qt::Horizontal, &view);
        header->fieldIds = fields;
        view.setHorizontalHeader(header);
        QObject::connect(
            header, &QHeaderView::sectionClicked, &view, &Viroz::StockListView::clickSection);
        view.initHeader();
        header->setSectionResizeMode(QHeaderView::Fixed);
        view.setHeaders(titles);
        view.resize(900, 26 * 12 + 40);
    }

    // Here first is a stockRow() number, not a table position: fill(3, 10) adds stocks 10, 11 and
    // 12. A further call needs a fresh range to avoid repeated codes.
    void fill(int count, int first = 0)
    {
        for (int i = first; i < first + count; ++i)
            view.addItem(stockRow(i));
        view.draw();
    }

    // Shows the table at a size narrower than its columns, which then scroll sideways.
    bool showNarrow()
    {
        view.resize(400, 300);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Field 14 on the board list reads column 4. The field must be in view.fieldIds, as find()
    // otherwise yields one past the last column.
    Viroz::ItemData cell(int row, int field) const
    {
        const auto at = std::find(view.fieldIds.begin(), view.fieldIds.end(), field);
        return view.cellData(row, int(at - view.fieldIds.begin()));
    }

    Viroz::StockListView view;
    Viroz::StockHeaderView *header = nullptr;
};

// Writes beside the test executable, creating the folder if needed; a repeated name replaces the
// earlier picture.
inline QString savePng(const QImage &image, const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("screens/market"));
    const QString path = dir.filePath(QStringLiteral("screens/market/") + name);
    image.save(path, "PNG");
    return path;
}

} // namespace MarketTest
