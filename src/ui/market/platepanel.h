#pragma once

// The market-centre page: a bar of four tabs (沪深, 板块, 热点, 综合排名) over the container that
// shows the lists. It is the main window's one way into the market centre: function codes that
// open a board or a ranking, paging and routed keys, the selected row, the refresh, pushes and
// skin changes.

#include "core/seccodemodel.h"
#include "domain/secquote.h"
#include "model/rdquotesortdescmodel.h"

#include <QList>
#include <QWidget>

class QKeyEvent;
class QPushButton;

namespace Viroz {

class PlateContainer;

// The tab of the market centre.
enum PlateType : int {
    PlateTypeBoards = 0, // 沪深
    PlateTypePlates = 1, // 板块
    PlateTypeHotSpots = 2, // 热点
    PlateTypeRankings = 3, // 综合排名
};

class PlatePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabBarHeight = 25;

    explicit PlatePanel(QWidget *parent = nullptr);

    // Opens a tab and, for boards and rankings, the board of that index.
    void getStockInfo(PlateType type, int index);
    // Asks the container for the shown list again (the left-bar button on the page shown): the
    // hot spots from their first plate.
    void getStockInfo();
    // Brings what the page shows up to date after requests were lost (a reconnection, a wake),
    // keeping the rows chosen.
    void refresh();
    void getPlateInfo();
    RDQuoteSortDescModel getSelectedStock() const;
    void pageUp();
    void pageDown();
    void keyPressed(QKeyEvent *event);
    void reloadStyle();

    // The code-search entries of the market centre's function codes (security type 99), and the
    // tab and index a function code opens; false for any other code.
    static QList<SecCodeModel> functionEntries();
    static bool functionTarget(const QString &code, PlateType *type, int *index);

    PlateContainer *container() const { return plateContainer; }
    QWidget *tabs() const { return tabBar; }
    int selectedTab() const { return selectedTabIndex; }
    int plateType() const { return currentPlateType; }

public slots:
    void listClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPushButton *> tabButtons() const;
    // Lights the tab's button and shows its lists, the board or ranking set of boards and
    // rankings.
    void openTab(int tab, int set);

    QWidget *tabBar = nullptr;
    PlateContainer *plateContainer = nullptr;
    int selectedTabIndex = 0;
    int currentPlateType = 0;
};

} // namespace Viroz
