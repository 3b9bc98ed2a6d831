#pragma once

#include "ui/strategy/stockopdata.h"

#include <QWidget>

namespace Viroz {

// The page of the stock-opportunity tab. Right of the strategy list it paints the summary of
// the strategy in use: name, label badge, description and the number of stocks it picked.
class StockOpWidgetContainer : public QWidget
{
    Q_OBJECT

public:
    explicit StockOpWidgetContainer(QWidget *parent = nullptr);

    void setStockOpData(StockOpData data);
    void setStockTotalCount(int count);
    // Where the summary is painted: from left, width wide.
    void setSummaryArea(int left, int width);
    const StockOpData &stockOpData() const { return m_stockOpData; }
    int stockTotalCount() const { return m_nStockTotalCount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The page places its children itself.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the summary's name is drawn in font.
    QRectF nameRect(const QFont &font, const QString &name) const;

    StockOpData m_stockOpData;
    int m_nStockTotalCount = 0;
    int m_summaryLeft = 366;
    int m_summaryWidth = 0; // none set: up to 354 px short of the page's right edge
};

} // namespace Viroz
