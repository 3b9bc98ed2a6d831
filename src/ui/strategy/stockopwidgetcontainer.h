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
    const StockOpData &stockOpData() const { return m_stockOpData; }
    int stockTotalCount() const { return m_nStockTotalCount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The page places its children itself.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the summary's name is drawn in font.
    static QRectF nameRect(const QFont &font, const QString &name);

    StockOpData m_stockOpData;
    int m_nStockTotalCount = 0;
};

} // namespace Viroz
