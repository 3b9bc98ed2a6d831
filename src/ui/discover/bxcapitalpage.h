#pragma once

#include "domain/capitalflow.h"
#include "domain/kline.h"
#include "domain/trend.h"

#include <QDate>
#include <QList>
#include <QWidget>

namespace Viroz {

class BXHistoryTrendView;
class BXPreview;
class BXTrendView;

// The northbound strip of the connect-flow page: preview, intraday flow chart and history flow
// chart side by side. The connect-flow page feeds it and reads the two index codes to ask for;
// the history chart's index bars it asks for itself, under the connect-flow page's window id.
class BXCapitalPage : public QWidget
{
    Q_OBJECT

public:
    // parent is the connect-flow page, whose window id the index-bar request carries.
    explicit BXCapitalPage(QWidget *parent);
    // The three views' sheets from the skin now in force.
    void reloadStyle();

    void setCapitalValue(const HSHKCapitalFlowKline &day);
    void setCapitalFlowData(QList<SHZHCapitalFlowTrendInfo> flows);
    void setTrendData(QList<TrendDesc> points);
    void setTitleDate(const QDate &date);
    void setHisCapitalKlineValue(QList<HSHKCapitalFlowKline> days);
    void setKlineData(QVector<KLineDesc> bars);
    void setTodayIsWork(bool today);
    void setServerMinute(int minute);
    bool todayIsWork() const;
    QString getStockCode() const;
    QString getHisStockCode() const;

    BXPreview *preview() const { return m_preview; }
    BXTrendView *trendView() const { return m_trend; }
    BXHistoryTrendView *historyView() const { return m_history; }
    const HSHKCapitalFlowKline &capitalValue() const { return m_day; }

signals:
    void updateTrendDesc(QString code);

public slots:
    void onUpdateTrendDesc();
    void onUpdateKlineDesc();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BXPreview *m_preview = nullptr;
    BXTrendView *m_trend = nullptr;
    BXHistoryTrendView *m_history = nullptr;
    HSHKCapitalFlowKline m_day;
};

} // namespace Viroz
