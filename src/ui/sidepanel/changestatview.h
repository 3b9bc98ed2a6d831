#pragma once

// A small chart of one trading day, 9:30 to 15:00 in 241 one-minute slots: either the number of
// stocks at limit-up and at limit-down (limit comparison) or the net inflow of the Shanghai and
// the Shenzhen connect in 亿 yuan about a zero middle line (connect flow), with the latest
// figures in its title.

#include "domain/capitalflow.h"
#include "domain/marketbreadth.h"

#include <QList>
#include <QWidget>

#include <vector>

class QLabel;

namespace Viroz {

enum PankouViewType : int { LimitCompareView = 0, ConnectFlowView = 1 };

class ChangeStatView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Slots = 241;

    explicit ChangeStatView(QWidget *parent = nullptr);

    void setViewType(PankouViewType type);
    // The two lists of a limit reply, paired by position; points before 9:30 are dropped.
    void setChangeStatDesc(QList<ChangeStatDesc> first, QList<ChangeStatDesc> second);
    void setCapitalInfo(std::vector<SHZHCapitalFlowTrendInfo> points);

    PankouViewType viewType() const { return m_type; }
    double maximum() const { return m_maximum; }
    float step() const { return m_step; }
    QString title() const;
    int limitPointCount() const;
    // x of a slot and y of a value on the current scale, as the lines are drawn.
    int slotX(int slot) const;
    int limitY(qint64 count) const;
    int flowY(float value) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    float plotHeight() const;

    QList<ChangeStatDesc> m_first;
    QList<ChangeStatDesc> m_second;
    PankouViewType m_type = LimitCompareView;
    std::vector<SHZHCapitalFlowTrendInfo> m_flow;
    QLabel *m_title = nullptr;
    float m_step = 0;
    double m_maximum = 0;
};

} // namespace Viroz
