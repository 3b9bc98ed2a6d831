#pragma once

#include <QListView>

namespace Viroz {

class SecQuote;

// The strategy list of the stock-opportunity tab: one card per strategy, painted by
// StockOpDelegate from the StockOpData each row carries.
class StockOpListView : public QListView
{
    Q_OBJECT

public:
    explicit StockOpListView(QWidget *parent = nullptr);

    // Brings the change of every pick of this stock up to date; rows without it stay untouched.
    void quotePushed(const SecQuote &quote);

protected:
    // Lays the cards out again for a new width only.
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace Viroz
