#pragma once

// The compact chart box that list pages place beside their tables: the intraday chart or the
// K-line bars of one period of the selected row, with a period combo in its top-right corner.
// It asks for its own data under its own window id; owners that hold the data can feed the
// charts through the pass-through setters instead. While shown it holds the pushes of its code
// itself and takes them from its subscription; shown again after a while hidden, or when a push
// shows the market in a new day, it asks for its chart anew.

#include "core/seccodemodel.h"
#include "domain/secquote.h"
#include "model/klinedescmodel.h"
#include "model/rdquotesortdescmodel.h"
#include "model/trenddescmodel.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace Viroz {

class CustomQComboBox;
class KlineView;
class TrendView;

// Period of the chart box: 0 intraday, 1 to 10 K-line periods; also the row of the combo.
enum ChartViewType : int {
    ChartViewTrend = 0,
    ChartView1Min = 1,
    ChartView5Min = 2,
    ChartView15Min = 3,
    ChartView30Min = 4,
    ChartView60Min = 5,
    ChartView120Min = 6,
    ChartViewDay = 7,
    ChartViewWeek = 8,
    ChartViewMonth = 9,
    ChartViewYear = 10,
};

class ChartView : public QWidget
{
    Q_OBJECT

public:
    ChartView(ChartViewType type, QWidget *parent = nullptr);

    // The combo text and the bar period requested for a type; empty and -1 outside 0 to 10
    // (the period is also -1 for the intraday type).
    static QString periodText(int type);
    static int klinePeriod(int type);

    void setBaseData(const RDQuoteSortDescModel &row);
    void setStockNameAndCode(const QString &name, const QString &code);
    bool isSameStock(const RDQuoteSortDescModel &row) const;
    void setChartViewType(ChartViewType type) { viewType = type; }
    ChartViewType chartViewType() const { return viewType; }
    void getSimpleMasterLine();
    void getSimpleMasterZZLine(quint32 type);
    void clearData();
    TrendView *getTrendView();
    KlineView *getKlineView();

    // Pass-through setters; each acts only on the chart of the current kind.
    void setPreClose(float preClose);
    void setMaxVolumn(double volume);
    void clearTrendData();
    void setTrendDesc(QList<TrendDescModel> list);
    void setKlineType(int period);
    void setKLineDesc(QVector<KlineDescModel> list);
    void setNeedsDisplay();

    void quotePushed(SecQuote quote);
    // Asks again for the chart of the security shown, as a new row would.
    void refresh();
    // Gives the charts the colours of the skin now in force.
    void reloadStyle();

    CustomQComboBox *combo() const { return periodCombo; }
    bool hasTrendView() const { return trendView != nullptr; }
    bool hasKlineView() const { return klineView != nullptr; }
    QString code() const { return stockCode; }
    QString name() const { return stockName; }
    RDQuoteSortDescModel row() const { return baseData; }

signals:
    void gotoQuote(Viroz::RDQuoteSortDescModel *row);

public slots:
    void changeType();
    void chartViewTypeChanged(int index);
    void getQuoteData(ulong winId, QString function);
    void getSourceData(ulong winId, QString function);
    void mouseDoubleClicked(Viroz::RDQuoteSortDescModel *row);
    void mouseDoubleClicked(Viroz::RDQuoteSortDescModel row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void subscribeShown();
    void resumeShown();
    // A quote of the box's code from its subscription: a push, or the snapshot it asked for.
    void quoteArrived(const Viroz::SecQuote &quote, bool pushed);
    void _resetTitle();
    void _periodChangeed();
    void setCurrentLineTypeSelected(const QString &text);
    void getTrendData(const QString &code);
    void getQuote(const QString &code);
    void showChart(QWidget *shown, QWidget *hidden);
    ulong windowId() const;

    TrendView *trendView = nullptr;
    KlineView *klineView = nullptr;
    CustomQComboBox *periodCombo = nullptr;
    QString stockName;
    QString stockCode;
    QString shortCode;
    RDQuoteSortDescModel baseData;
    bool showMasterLine = false;
    bool showMasterZZLine = false;
    // Hidden with a code: the pushes missed leave the chart stale until it is asked for again.
    bool staleWhileHidden = false;
    // The code whose snapshot the subscription asked for when the box took it up: the intraday
    // chart takes its figures from that reply instead of asking again.
    QString snapshotPending;
    ChartViewType viewType = ChartViewTrend;
    SecCodeModel secCode;
};

} // namespace Viroz
