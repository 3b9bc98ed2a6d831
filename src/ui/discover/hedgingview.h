#pragma once

#include <QList>
#include <QWidget>

namespace Viroz {

// The margin-trading page's place in the discover panel until the page itself is built: it
// keeps count of what the panel asks of it.
class HedgingView : public QWidget
{
    Q_OBJECT

public:
    explicit HedgingView(QWidget *parent = nullptr);

    void loadMarginData();
    void loadMarketTopData(int type);

    int loadMarginDataCalls = 0;
    QList<int> loadMarketTopDataTypes;

signals:
    void gotoQuotePanelByStockcode(QString code);
};

} // namespace Viroz
