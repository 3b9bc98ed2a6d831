#pragma once

#include "domain/capitalflow.h"
#include "domain/trend.h"
#include "ui/discover/northbound.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;

namespace Viroz {

class HoverWidget;

// The middle column of the northbound strip: one trading day's minute net inflows of 沪股通,
// 深股通 and both, on a 241-minute axis, against an index's minute prices, with check boxes,
// an index combo, a cross-hair and a hover read-out.
class BXTrendView : public QWidget
{
    Q_OBJECT

public:
    explicit BXTrendView(QWidget *parent = nullptr);

    void setCapitalFlowData(QList<SHZHCapitalFlowTrendInfo> flows);
    void setTrendData(QList<TrendDesc> points);
    void showTitleDate(const QDate &date);
    void setTodayIsWork(bool today);
    bool todayIsWork() const { return m_todayIsWork; }
    QString getComboxCode() const;
    // Rebuilds the sheets of the legend, the rule, the time label and the read-out from the skin
    // now in force.
    void reloadStyle();
    static int timeToIndex(int hhmm) { return Northbound::timeToIndex(hhmm); }

    const Northbound::Scale &flowScale() const { return m_flowScale; }
    const Northbound::Scale &priceScale() const { return m_priceScale; }
    QComboBox *combo() const { return m_combo; }
    // The plot's top edge: below the legend, and below the combo's row when it takes one.
    int plotTop() const;
    // 北向资金统计, 沪股通, 深股通, 指数.
    const QList<QCheckBox *> &checkBoxes() const { return m_checks; }
    HoverWidget *hoverWidget() const { return m_hover; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *verticalLine() const { return m_vLine; }
    QLabel *horizontalLine() const { return m_hLine; }
    QLabel *dateLabel() const { return m_dateLabel; }

    // Written by the container without a repaint.
    int serverMinute = 0;

signals:
    void updateTrendDesc();

public slots:
    void onComboxIndexChange(int index);
    void onCheckBoxClicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCheckBox *createCheckBox(const QString &text, bool checked, const QString &colour);
    // The legend's colours, as the lines are drawn; the read-out's, index first.
    static QStringList legendColours();
    static QList<QString> hoverColours();
    void drawBackground(QPainter &painter, double pw, double ph);
    void moveMouseTimeInfoState(const QPoint &pos);
    void setHoverWidgetState(const QPoint &pos);
    bool hidesToday() const;
    bool flowShown() const;
    double plotWidth() const { return (width() - 1) - 120.0; }
    double plotHeight() const { return (height() - 1) - 90.0 - m_plotDrop; }

    QList<SHZHCapitalFlowTrendInfo> m_flows;
    QList<TrendDesc> m_points;
    Northbound::Scale m_flowScale;
    Northbound::Scale m_priceScale;
    double m_slotWidth = 0;
    // How far a second legend row pushes the plot down on a narrow chart.
    int m_plotDrop = 0;
    bool m_todayIsWork = true;

    QList<QCheckBox *> m_checks;
    QComboBox *m_combo = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_separator = nullptr;
    QLabel *m_vLine = nullptr;
    QLabel *m_hLine = nullptr;
    QLabel *m_timeLabel = nullptr;
    HoverWidget *m_hover = nullptr;
};

} // namespace Viroz
