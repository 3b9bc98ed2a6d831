#pragma once

// The translucent cursor info box of the charts: one row per figure, a title on the left and a
// value on the right. It holds no market data: the owner fills the string lists, sizes, moves,
// shows and hides it, then calls setNeedsDisplay().

#include <QStringList>
#include <QWidget>

namespace Viroz {

enum HoverPanelType {
    // Titles left, values right-aligned, each value in its own colour (the charts' info boxes).
    HoverPanelValues = 1,
    // Header line on top, rows below it, a coloured dot before the first three titles.
    HoverPanelHeaderDots = 2,
    // As HoverPanelHeaderDots, header further right, dots of two fixed skin colours on two rows.
    HoverPanelHeaderTwoDots = 3,
};

class HoverPanel : public QWidget
{
    Q_OBJECT

public:
    explicit HoverPanel(QWidget *parent = nullptr);
    ~HoverPanel() override;

    // Stores the layout; the next paint uses it.
    void setPanelType(HoverPanelType type) { panelType = type; }
    // Repaints the whole panel.
    void setNeedsDisplay();

    QStringList titleList;
    // Layout 1: the colour of each value; layout 2: the colour of each row's dot. A missing
    // entry paints neutral.
    QStringList colorList;
    QStringList valueList;
    QString headerText;
    int rowHeight = 20;
    // No layout until the owner chooses one: only the styled background is painted.
    HoverPanelType panelType = HoverPanelType(0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colorAt(int index) const;
    void paintHeaderLayout(QPainter &painter, bool fixedDots);
};

} // namespace Viroz
