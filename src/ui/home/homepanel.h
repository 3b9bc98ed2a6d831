#pragma once

#include "model/rdquotesortdescmodel.h"
#include "ui/home/portletcontainer.h"

#include <QList>
#include <QString>
#include <QWidget>

class QTimer;

namespace Viroz {

class MyStocksView;
class SecQuote;

// The start page: seven dashboard tiles around the watch list. The page itself asks for no data:
// it places its children, refreshes the ranking, plate and information tiles every 8 s (and at
// once when it is shown again), relays selections and double clicks, and while shown holds the
// codes of its three charts (the two index bars' and the linked window's) subscribed, whose
// pushes it hands to them. The watch list and the unusual-movement list hold their own.
class HomePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 8000;

    explicit HomePanel(QWidget *parent = nullptr);
    ~HomePanel() override;

    QList<QString> getPushedStockList() const;
    // Asks again for everything the page shows: the three charts, the timed tiles and the
    // watch list's rows.
    void refreshData();
    // The quotes of the charts' codes.
    void quotePushed(const SecQuote &quote);
    void setQuoteSortDesc(const QList<RDQuoteSortDescModel> &list);
    // The page has no selection of its own: an empty row.
    RDQuoteSortDescModel getSelectedStock() const { return RDQuoteSortDescModel(); }
    // Rebuilds the tiles' and the watch list's style sheets from the skin now in force.
    void reloadStyle();

    PortletContainer *portlet(PortletPanelType kind) const;
    MyStocksView *myStocksView() const { return selfStockView; }
    QTimer *timer() const { return refreshTimer; }
    QString lastSelectedCode() const { return selectedCode; }

signals:
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *desc);
    void gotoQuotePanel(QList<Viroz::RDQuoteSortDescModel> list, int row);
    void gotoQuotePanelFromF1(QList<Viroz::RDQuoteSortDescModel> list, int row);
    void receiveCode(QString code);

public slots:
    void getStockFromRow(Viroz::RDQuoteSortDescModel row);
    void onSelectMyStock(Viroz::RDQuoteSortDescModel row);
    void doubleClickToStockDetail(Viroz::RDQuoteSortDescModel *desc);
    void doubleClickToStockDetail(QList<Viroz::RDQuoteSortDescModel> list, int row);
    void onDoubleMyStock(QList<Viroz::RDQuoteSortDescModel> list, int row);
    void selectStock(QString code);
    void timerFired();
    void selectMyStock(int row);
    void doubleClickedMyStock(int row);
    void keyboardReceived(int row, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PortletContainer *addPortlet(PortletPanelType kind);
    void _initSelfStock();
    void _initRefreshTimer();
    // The stored row standing for a row index, -1 when the list is empty.
    int storedRow(int row) const;
    // Holds the charts' codes subscribed while the page shows, none while it is hidden.
    void subscribeShown();
    // Shows row in the linked window, which follows it until another row is picked.
    void showLinked(const RDQuoteSortDescModel &row);
    void chartQuoteArrived(const SecQuote &quote, bool pushed);

    PortletContainer *shanghaiPortlet = nullptr;
    PortletContainer *shenzhenPortlet = nullptr;
    PortletContainer *otherPortlet = nullptr;
    PortletContainer *platePortlet = nullptr;
    PortletContainer *infoPortlet = nullptr;
    PortletContainer *index1Portlet = nullptr;
    PortletContainer *index2Portlet = nullptr;
    MyStocksView *selfStockView = nullptr;
    QTimer *refreshTimer = nullptr;
    // Hidden since it was last shown: the charts' rows are asked for again when it comes back.
    // The first show needs none, the tiles asked as they were built.
    bool hiddenSinceShown = false;
    // The linked window took a row while the page was hidden and has asked nothing for it.
    bool linkedUnasked = false;
    QList<RDQuoteSortDescModel> quoteSortDescList;
    QString selectedCode;
};

} // namespace Viroz
