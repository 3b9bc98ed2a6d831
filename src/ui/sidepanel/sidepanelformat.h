#pragma once

// The number rules and geometry of the quote side panel and the tick window as plain functions,
// so that they are tested on their own and the painters only draw what these return.

#include "model/tickdescmodel.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace Viroz {
namespace SidePanelFormat {

// --- Texts ----------------------------------------------------------------------------------

// Volumes in hands of the tick lists: ListFormat::volumeText ("0" for 0).
QString tickVolumeText(qint64 volume);
// The traded amount of a trade or an order-book level: price × hands × 100 in single
// precision; below 10,000 its integer part, otherwise with "万" or "亿".
QString tradeAmountText(float price, qint64 volume);
// An order-book volume: "--" for 0; in hands (mode 0) or as the traded amount (mode 1).
QString bookVolumeText(int mode, float price, qint64 volume);
// 委比 of the buy and sell sums: "--" while both sides are empty (no orders, no figure).
QString orderRatioText(qint64 buy, qint64 sell);
// part × 100 ÷ whole with two decimals and "%"; "--" when whole is 0 or not a number.
QString percentOf(double part, double whole);
// A P/E with two decimals; from 10,000 in either direction with "万" or "亿", so that a huge
// ratio still fits its cell; "--" when it is not a number.
QString peText(float pe);
// The six-digit exchange code of a ten-character security code; a shorter code whole.
QString shortCode(const QString &code);

// --- Limits ---------------------------------------------------------------------------------

// Whether a price stands at the limit price, for the security kinds that have limits (stock and
// STAR-board stock); a limit of 0 (none), a price of 0 (no trade yet) and a price or limit that
// is not a number never do.
bool atLimitUp(int kind, float price, float limitUp);
bool atLimitDown(int kind, float price, float limitDown);
// Whether a snapshot's price stands at either limit (any kind that has limits).
bool tradesAtLimit(int kind, float price, float limitUp, float limitDown);

// --- Geometry of the stock pane -------------------------------------------------------------

constexpr int kOrderBookTop = 100; // top of the sell side
constexpr int kRowHeight = 25; // an order-book level and a trade, in the usual rows
constexpr int kCompactRowHeight = 20; // the same in a short panel
// The trades a panel shows at least, where its height allows.
constexpr int kLeastTrades = 4;
// Room between a pane header's name and its code.
constexpr int kNameGap = 6;

// The rows of the stock pane below its header: the order book's ten levels from kOrderBookTop,
// then the quote grid's ten rows of 20 px, then the trades down to the 盘口 button's strip at the
// bottom. The usual rows are kRowHeight high.
struct StockPaneRows
{
    int row = kRowHeight; // the height of a level and of a trade

    int bookBottom() const { return kOrderBookTop + 10 * row; } // the grid's top line
    int tickTop() const { return bookBottom() + 206; } // 556 in the usual rows
    // A text's offset from the top of a usual row, in a row of this height: as much higher as
    // keeps it centred.
    int inRow(int offset) const { return offset - (kRowHeight - row) / 2; }
    bool operator==(const StockPaneRows &other) const { return row == other.row; }
};
// The rows of a panel of the given height: the usual ones, unless they leave room for fewer than
// kLeastTrades trades (a panel of the smallest window showed one), when the levels and the trades
// close up to kCompactRowHeight.
StockPaneRows stockPaneRows(int height);
// Tick rows that fit a panel of the given height in its rows: b = height − (tick top + 27) rows
// of the row height, and one more when the rest of b exceeds the row height less 3 px (in the
// usual rows, b = height − 583 rows of 25 px, one more for a rest over 22 px).
int visibleTickRows(int height);
// The trade shown in each visible tick row, top to bottom, for count trades (index 0 the newest)
// and rows rows; offset (newest trades skipped) is clamped so that the rows stay filled, and
// written back. Fewer trades than rows fill the rows from the top, the newest lowest.
QVector<int> visibleTrades(int count, int rows, int &offset);
// Order-book row 0..9 under y, -1 outside the book; rows of a sealed side give -1.
int orderBookRow(
    int y, bool sealedUp, bool sealedDown, const StockPaneRows &layout = StockPaneRows());
// Visible tick row under y among min(rows, count) filled rows, -1 outside them.
int tickRow(int y, int rows, int count, const StockPaneRows &layout = StockPaneRows());
// Left end of a pane header's change percentage: at left where it ends 5 px or more inside a
// pane of the width, else moved left so that it does (a fall of 100 % is wider than the room
// left for a percentage).
int headerPercentLeft(int width, int left, int textWidth);
// Top of the grid of the index pane: below the 盘口/资金 buttons for an index, else under the
// header.
int indexGridOffset(int kind);

// The two columns of the index pane's grid: the left column's values end at leftEnd, the right
// column's labels start at rightStart. The split stays near the middle and moves so that the
// widest label and value of each column (leftNeed, rightNeed) keep their width; on a pane too
// narrow even for that, the left column gives way.
struct IndexGridColumns
{
    int leftEnd = 0;
    int rightStart = 0;
};
IndexGridColumns indexGridColumns(int width, int leftNeed, int rightNeed);
// Whether a pane of the width holds both columns at their needs without either giving way.
bool indexGridFits(int width, int leftNeed, int rightNeed);

// --- Tick window ----------------------------------------------------------------------------

// Rows per column of the tick window: (height − 55) div 25, never negative.
int tickWindowRows(int height);
// The trades a page of the tick window shows, as [first, last] into the loaded trades (index 0
// the newest): page p covers p × size .. p × size + size − 1; a page past the loaded trades shows
// the oldest full page. last < first when nothing is shown.
struct PageRange
{
    int first = 0;
    int last = -1;
};
PageRange tickWindowPage(int page, int pageSize, int loaded);
// How many of a batch's first trades the tick window holds already. The server counts its offset
// from its newest trade, so a batch asked for after more trades were made starts with some of
// the window's oldest ones. fromServer is the number of trades at the end of trades that came
// from the server (newest first, like the batch). A batch that reaches past the oldest trade's
// second holds every trade of that second the window has; one that starts inside that second is
// matched against the window's last trades by content.
int tickBatchOverlap(
    const QList<TickDescModel> &trades, int fromServer, const QList<TickDescModel> &batch);

} // namespace SidePanelFormat
} // namespace Viroz
