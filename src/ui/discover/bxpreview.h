#pragma once

#include "domain/capitalflow.h"

#include <QWidget>

class QLabel;
class QPainter;
class QRect;

namespace Viroz {

// The left column of the northbound strip: the market state, the day's combined net inflow and
// one row per connect scheme with its inflow against the daily quota of 520亿.
class BXPreview : public QWidget
{
    Q_OBJECT

public:
    explicit BXPreview(QWidget *parent = nullptr);
    // The rule under the title in the skin now in force; the rest is painted in it.
    void reloadStyle();

    void setCapitalValue(const HSHKCapitalFlowKline &day);
    void setTodayIsWork(bool today);
    bool todayIsWork() const { return m_todayIsWork; }
    const HSHKCapitalFlowKline &capitalValue() const { return m_day; }

    void drawStockMarketState(QPainter &painter);
    void drawNetValueText(QPainter &painter, float x, float y);
    void drawStock1(QPainter &painter, float x, float y, const QString &name, float flow);
    // The quota bar: filled in the current pen colour up to fill pixels, the rest dimmed.
    static void drawRoundedRect(QPainter &painter, const QRect &rect, int radius, float fill);

    // Written by the container without a repaint.
    int serverMinute = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool largeText() const;

    HSHKCapitalFlowKline m_day;
    bool m_todayIsWork = true;
    int m_heightThreshold = 460;
    int m_widthThreshold = 540;
    QLabel *m_title = nullptr;
    QLabel *m_separator = nullptr;
};

} // namespace Viroz
