#pragma once

#include <QWidget>

namespace Viroz {

// The IPO calendar's place in the discover panel until the page itself is built: it keeps count
// of what the panel asks of it.
class NewStockView : public QWidget
{
    Q_OBJECT

public:
    explicit NewStockView(QWidget *parent = nullptr);

    void requestData();

    int requestDataCalls = 0;

signals:
    void gotoQuotePanelByStockcode(QString code);
};

} // namespace Viroz
