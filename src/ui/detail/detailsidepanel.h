#pragma once

#include "domain/secquote.h"
#include "model/klinedescmodel.h"
#include "model/rdquotesortdescmodel.h"

#include <QList>
#include <QWidget>

namespace Viroz {

// Holds the place of the quote side panel on the stock detail page until the panel itself
// joins the build: it takes the same calls and keeps what the last of each asked, and shows
// only its frame.
class DetailSidePanel : public QWidget
{
    Q_OBJECT

public:
    explicit DetailSidePanel(QWidget *parent = nullptr);

    void setStockBaseData(const RDQuoteSortDescModel &row);
    void setQuote(const SecQuote &quote);
    void setTickType(int type);
    void setChoumaViewVisible(bool visible);
    void setKlineDesc(const QList<KlineDescModel> &bars, float topPrice, float bottomPrice,
        int gridRows, double rowHeight);
    void setSelectedKlineIndex(
        int index, float topPrice, float bottomPrice, int gridRows, double rowHeight);
    void setCursorPrice(float price);
    void setCandleViewHeight(float height);
    void showTickView();
    void modifyMyStock(bool remove);
    void quotePushed(const SecQuote &quote);
    void stopTimer();
    void reloadStyle();

    RDQuoteSortDescModel row;
    SecQuote quote;
    int tickType = 0;
    bool chipsVisible = false;
    int barCount = 0;
    int selectedBar = -1;
    float cursorPrice = 0;
    float candleHeight = 0;
    int pushCount = 0;
    // Each watch-list change asked for: true removes, false adds.
    QList<bool> watchListChanges;

signals:
    // The tick window is wanted for this snapshot.
    void showTickViewRequested(const Viroz::SecQuote &quote);
};

} // namespace Viroz
