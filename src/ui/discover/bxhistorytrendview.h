#pragma once

#include "domain/capitalflow.h"
#include "domain/kline.h"
#include "ui/discover/northbound.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;

namespace Viroz {

class HoverWidget;

// The right-hand column of the northbound strip: 30 trading days of net or cumulative northbound
// inflow as bars, of both schemes or one, against the daily closes of an index, with a
// cross-hair and a hover read-out.
class BXHistoryTrendView : public QWidget
{
    Q_OBJECT

public:
    // One index close placed on the day slot of its date.
    struct IndexPoint
    {
        int slot = 0;
        int date = 0;
        float close = 0;
    };

    explicit BXHistoryTrendView(QWidget *parent = nullptr);
    ~BXHistoryTrendView() override;
    // Rebuilds the sheets of the legend, the rule, the date label and the read-out from the skin
    // now in force.
    void reloadStyle();

    void setCapitalKlineValue(QList<HSHKCapitalFlowKline> days);
    void setKlineData(QVector<KLineDesc> bars);
    QString getStockCode() const;
    void setTodayIsWork(bool today);
    bool todayIsWork() const { return m_todayIsWork; }

    QRadioButton *createRadioBtn(const QString &text, const QString &colour);
    void calculateCapitalFlowKline();
    void packageKlineData();
    void calculateKlineDesc();
    void drawBackground(QPainter &painter, float pw, float ph);
    void drawCandle(
        QPainter &painter, const HSHKCapitalFlowKline &day, float &max, float &min, int slot);

    bool cumulativeMode() const;
    Northbound::Series series() const;
    const QList<HSHKCapitalFlowKline> &netDays() const { return m_series.net; }
    const QList<HSHKCapitalFlowKline> &cumulativeDays() const { return m_series.cumulative; }
    const QList<IndexPoint> &indexPoints() const { return m_index; }
    const Northbound::Range &netRange() const { return m_netRange; }
    const Northbound::Range &cumulativeRange() const { return m_cumulativeRange; }
    const Northbound::Range &indexRange() const { return m_indexRange; }
    QLabel *title() const { return m_title; }
    QPushButton *netButton() const { return m_netButton; }
    QPushButton *cumulativeButton() const { return m_cumulativeButton; }
    // 北向资金, 沪股通, 深股通.
    const QList<QRadioButton *> &radioButtons() const { return m_radios; }
    QComboBox *combo() const { return m_combo; }
    // The plot's top edge: below the legend, and below the combo's row when it takes one.
    int plotTop() const;
    HoverWidget *hoverWidget() const { return m_hover; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *verticalLine() const { return m_vLine; }
    QLabel *horizontalLine() const { return m_hLine; }

    // Written by the container without a repaint.
    int serverMinute = 0;

signals:
    void updateKlineData();

public slots:
    void onComboxIndexChange(int index);
    void radioButtonClicked(bool clicked);
    void onPushButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void hover(const QPoint &pos);
    // Today's bar and close stay hidden from 09:00 to 09:29.
    bool hidesDay(int date) const;
    int today() const;
    float plotWidth() const { return width() - 120.f; }
    float plotHeight() const { return height() - 90.f - m_plotDrop; }

    Northbound::FlowSeries m_series;
    QVector<KLineDesc> m_bars;
    QList<IndexPoint> m_index;
    Northbound::Range m_netRange;
    Northbound::Range m_cumulativeRange;
    Northbound::Range m_indexRange;
    Northbound::DaySlots m_slots;
    bool m_todayIsWork = true;
    // How far a second legend row pushes the plot down on a narrow chart.
    int m_plotDrop = 0;

    QLabel *m_title = nullptr;
    QPushButton *m_netButton = nullptr;
    QPushButton *m_cumulativeButton = nullptr;
    QPushButton *m_modeButton = nullptr;
    QList<QRadioButton *> m_radios;
    QButtonGroup *m_radioGroup = nullptr;
    QLabel *m_separator = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_vLine = nullptr;
    QLabel *m_hLine = nullptr;
    QLabel *m_dateLabel = nullptr;
    HoverWidget *m_hover = nullptr;
};

} // namespace Viroz
