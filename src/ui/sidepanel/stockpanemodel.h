#pragma once

// Every text the side panel's quote panes draw, with its colour role, computed once from the
// held quote, row and trades whenever one of them changes; the painters only draw these.

#include "domain/secquote.h"
#include "domain/tick.h"
#include "model/rdquotesortdescmodel.h"
#include "ui/sidepanel/sidepanelformat.h"
#include "ui/sidepanel/sidepanelstyle.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>

namespace Viroz {

struct PaneText
{
    QString text;
    Tone tone = Tone::Neutral;
};

struct BookLevel
{
    PaneText price;
    QString volume; // in the text tone
};

struct TickRowTexts
{
    QString time;
    PaneText price;
    PaneText volume;
};

// A box filled behind a value at its limit price: 0 none, 1 limit-up, -1 limit-down.
struct LimitBox
{
    int side = 0;
    QRect rect;
};

struct StockPaneTexts
{
    // Whether the latest price is a number; without one only the static parts are drawn.
    bool valid = false;

    // Header of the stock pane (the quote's name) and of the index pane (the row's name).
    QString stockName;
    QString indexName;
    Tone nameTone = Tone::Text;
    bool stockNameFits = true; // ends 6 px before the code (W/2 − 10) at 22 px
    bool indexNameFits = true; // ends 6 px before the code (W/2 − 8) at 22 px
    QString code;
    PaneText price;
    PaneText change;
    QString percent;
    int headerLimitBox = 0; // 1 limit-up, -1 limit-down

    // Order book: the side sealed at its limit shows the seal block instead of its levels.
    bool sealedUp = false;
    bool sealedDown = false;
    QVector<BookLevel> sell; // level 0 the best ask
    QVector<BookLevel> buy; // level 0 the best bid
    std::array<PaneText, 5> sealUp; // theme, seal amount, two ratios, turnover
    std::array<PaneText, 4> sealDown;
    PaneText orderRatio; // 委比
    QString orderDifference; // 委差, in the tone of 委比

    // Quote grid, rows 0..9 of the left and right column; boxes behind 开盘, 最高, 最低.
    std::array<PaneText, 10> left;
    std::array<PaneText, 10> right;
    std::array<LimitBox, 3> gridBoxes;

    // Index pane grid, rows 0..6.
    std::array<PaneText, 7> indexLeft;
    std::array<PaneText, 7> indexRight;

    // One per trade of the tick list, same order (index 0 the newest).
    QVector<TickRowTexts> ticks;
};

struct StockPaneInput
{
    const SecQuote *quote = nullptr;
    const RDQuoteSortDescModel *row = nullptr;
    const QList<TickDesc> *ticks = nullptr;
    int kind = 0;
    bool limitHighlight = false;
    int displayMode = 0; // 0 hands, 1 traded amounts
    QString themeText;
    QString turnoverText;
    int width = 0;
    SidePanelFormat::StockPaneRows rows; // the pane's rows at the panel's height
};

class StockPaneModel
{
public:
    // Recomputes every text from the input.
    void rebuild(const StockPaneInput &input);
    const StockPaneTexts &texts() const { return m_texts; }

    static const QStringList &stockLeftLabels();
    static const QStringList &stockRightLabels();
    static const QStringList &indexLeftLabels();
    static const QStringList &indexRightLabels();
    static const QStringList &sealUpLabels();
    static const QStringList &sealDownLabels();

    // The texts of one trade.
    static TickRowTexts tickRow(const TickDesc &tick, float preClose, int displayMode);

private:
    void buildHeader(const StockPaneInput &input);
    void buildBook(const StockPaneInput &input);
    void buildGrid(const StockPaneInput &input);
    void buildIndexGrid(const StockPaneInput &input);

    StockPaneTexts m_texts;
};

} // namespace Viroz
