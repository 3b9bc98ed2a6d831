#pragma once

// The 综合排名 page of the market centre: nine small ranking tables of one board in a 3 × 3 grid
// (rises, falls, speeds, order imbalance, amplitude, volume ratio, amount), each with the first
// ten stocks as the server sorts them, over a bar of nine board buttons. Each table asks for its
// own list under its own window id.

#include "model/rdquotesortdescmodel.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace Viroz {

class StockListView;

class ArrangeView : public QWidget
{
    Q_OBJECT

public:
    explicit ArrangeView(QWidget *parent = nullptr);

    // Selects the board of a set as a click on its button would; other sets do nothing.
    void selectPlateButton(int set);
    // Asks for the nine tables again. Like a board click, it asks nothing while the view is
    // hidden.
    void refresh();
    void reloadStyle();

    // The row the user last chose in any of the tables; an empty row before that.
    RDQuoteSortDescModel selectedRow() const;
    QList<StockListView *> tables() const;
    QList<QLabel *> labels() const;
    QWidget *boardBar() const { return buttonBar; }
    QString selectedBoard() const { return selectedBoardName; }
    int selectedBoardIndex() const { return selectedButtonIndex; }

signals:
    // A row was double-clicked; the pointer is valid during the emission only.
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *desc);
    void selectRankingType(int set);

public slots:
    void getSourceData(ulong winId, QString result);
    void stockButtonClicked();
    void doubleClickedStockList(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _initButtons();
    void _initStockList();
    void requestPlateCodeList(int index);
    void setQuoteSortDesc(const QList<RDQuoteSortDescModel> &list, ulong winId);
    void applyStyles();

    QWidget *buttonBar = nullptr;
    QWidget *tableArea = nullptr;
    QString selectedBoardName;
    int selectedButtonIndex = 0;
    // The table and row of the user's last choice; -1 before one.
    int chosenTable = -1;
    int chosenRow = -1;
};

} // namespace Viroz
