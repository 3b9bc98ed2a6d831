#pragma once

// The multi-stock grid page (多股同列): 4, 9 or 16 small intraday or K-line charts of the rows
// of a list, paged with the mouse wheel. Every cell asks for its own data under its own window
// id; the grid hands the replies and pushed quotes to the cells. The grid holds the pushes of
// the codes in its cells itself, from whatever page it was opened, and only while it is shown.

#include "domain/secquote.h"
#include "model/rdquotesortdescmodel.h"

#include <QList>
#include <QSize>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace Viroz {

class AntiShakeTimer;
class KlineView;
class TrendView;

// Number of cells of the grid.
enum MultiStocksType : int {
    MultiStocks4 = 4,
    MultiStocks9 = 9,
    MultiStocks16 = 16,
};

class MultiStocksView : public QWidget
{
    Q_OBJECT

public:
    explicit MultiStocksView(int startIndex, QWidget *parent = nullptr);
    ~MultiStocksView() override;

    // Page events sent by the main window as it shows and hides the page.
    enum PageEvent { PageWillShow = 1001, PageDidShow = 1002, PageWillHide = 1003, PageDidHide = 1004 };

    // Cell k's rectangle inside the chart area of a grid of size w × h with n columns.
    static QRect cellRect(int k, int columns, QSize gridSize);

    // Opens the grid of type cells on rows, its first cell showing row first.
    void showList(MultiStocksType type, QList<RDQuoteSortDescModel> rows, int first);
    void setMultiStockViewType(MultiStocksType type);
    void setMyStockList(QList<RDQuoteSortDescModel> list);
    void setStockCodeList(int first);
    // The codes of the cells shown, in cell order.
    QStringList shownCodes() const;
    void selectStock(const RDQuoteSortDescModel &row, int cell);
    void selectStock(const QString &code, int cell, const QString &name);
    void quotePushed(SecQuote quote);
    void clearData();
    void resetAution();
    void hideView(int cell);
    void setNeedsLayout(QSize size);

    int cellCount() const { return multiStocksType; }
    int firstRow() const { return startIndex + pageOffset; }
    int start() const { return startIndex; }
    bool trendMode() const { return isTrend; }
    bool auctionShown() const { return autionShown; }
    int period() const { return klineType; }
    const QList<TrendView *> &trendCells() const { return trendViews; }
    const QList<KlineView *> &klineCells() const { return klineViews; }
    QComboBox *periodCombo() const { return typeComboBox; }
    QPushButton *auctionButton() const { return autionButton; }
    QPushButton *sizeButton(int cells) const;
    QWidget *cellArea() const { return chartArea; }

signals:
    void closed();
    void goToStock(Viroz::RDQuoteSortDescModel *row);

public slots:
    void back();
    void refreshViews();
    void typeCurrentSelect(int index);
    void showTrendAution();
    void requestAutionTick(QString code);
    void getQuoteData(unsigned long winId, QString function);
    void getMultistockData();
    void enterQuoteCode(Viroz::RDQuoteSortDescModel row);
    void enterQuoteCode(Viroz::RDQuoteSortDescModel *row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showStock(const RDQuoteSortDescModel &row, int cell);
    void subscribeShown();
    void askAgainIfStale();
    void _initStocksTrend(bool show);
    void _initStocksKline(bool rebuild);
    void destroyTrendCells();
    void destroyKlineCells();
    void requestTrend(TrendView *cell, const QString &code);
    void requestKline(KlineView *cell, const QString &code);
    void restyleSizeButtons(int checkedCells);
    void restyleAuctionButton();
    static ulong cellId(const QObject *cell);

    int multiStocksType = MultiStocks4;
    int startIndex = 0;
    int pageOffset = 0;
    bool autionShown = false;
    bool isTrend = true;
    // The cells went without pushes while hidden: shown again, they ask for their data anew.
    bool staleCells = false;
    int klineType = 4;
    QList<RDQuoteSortDescModel> stockList;
    QWidget *topBar = nullptr;
    QWidget *chartArea = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *autionButton = nullptr;
    QComboBox *typeComboBox = nullptr;
    AntiShakeTimer *antiShakeTimer = nullptr;
    QList<TrendView *> trendViews;
    QList<KlineView *> klineViews;
};

} // namespace Viroz
