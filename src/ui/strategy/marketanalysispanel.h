#pragma once

// The market-analysis ranking page: the server's extended ranking of the market in one table,
// refreshed every eight seconds while the page is in view and kept current between refreshes
// by pushed quotes. Sorting asks the server for another order.

#include <QImage>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QTimer;

namespace Viroz {

class MarketAnalysisOtherModel;
class MarketAnalysisPaint;
class SecQuote;
class SimpleStockTable;

class MarketAnalysisPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 8000;
    static constexpr int kRowHeight = 48;

    explicit MarketAnalysisPanel(QWidget *parent = nullptr);
    ~MarketAnalysisPanel() override;

    ulong windowId() const;
    void quotePushed(const SecQuote &quote);
    // After a skin switch: the table, its headers, scroll bars and chosen row take the new
    // skin's colours.
    void reloadStyle();

    // --- Read-only state, for the main window and tests ---------------------------------------
    SimpleStockTable *table() const { return m_pTable; }
    MarketAnalysisOtherModel *model() const { return m_pModel; }
    QTimer *refreshTimer() const { return m_pTimer; }
    int sortSection() const { return m_nSortSection; }
    int sortDirection() const { return m_nDirection; }
    // Whether the sorted column shows its arrow: only once the rows have figures in it.
    bool sortArrowShown() const { return m_arrowShown; }
    QStringList subscriptionCodes() const { return m_subscribeCodes; }

    // The columns' widths in a table width wide, given the width each needs for its title: the
    // room beyond the needs shared out evenly, the last columns taking the odd pixels; just the
    // needs where the table has no room beyond them (it then scrolls sideways).
    static QVector<int> columnWidths(const QVector<int> &needs, int width);

signals:
    void gotoQuotePanelByStockcode(QString code);

public slots:
    void onMarketAnalysisSectionClicked(int section);
    void getSourceData(ulong winId, QString function);
    void onTimeOut();
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onDoubleClicked(const QModelIndex &index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _initMarketAnalysis();
    void _setHeaderStyle();
    // The table's, headers' and scroll bars' style sheets from the skin in force.
    void applySkin();
    void doSubscribe();
    void undoSucscribe();
    void request(int sortField, int direction);
    // The sort state and the header's arrow after a click on section.
    void showSort(int section);
    // The arrow on the sorted column, where the rows have figures in it to be ordered by.
    void placeSortArrow();
    // Gives every column at least the width its title and, on the sorted one, the arrow need,
    // and the width its widest figure is painted in.
    void fitColumns();
    // The width the widest figure of a column is painted in; whether every column has it.
    int figuresWidth(int section) const;
    bool figuresFit() const;

    SimpleStockTable *m_pTable = nullptr;
    MarketAnalysisOtherModel *m_pModel = nullptr;
    MarketAnalysisPaint *m_pPaint = nullptr;
    QTimer *m_pTimer = nullptr;
    QStringList m_subscribeCodes;
    int m_nSortSection = -1;
    int m_nDirection = 0;
    // A header click asked for another order: its reply starts on the first row, as the click
    // put the highlight there.
    bool m_newOrderAsked = false;
    bool m_shownBefore = false;
    bool m_arrowShown = false;
    QImage m_imgUp;
    QImage m_imgDown;
};

} // namespace Viroz
