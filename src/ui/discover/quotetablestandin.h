#pragma once

#include "domain/lhb.h"
#include "network/infobriefrequest.h"

#include <QMap>
#include <QStringList>
#include <QTableView>

#include <vector>

class QStandardItemModel;

namespace Viroz {

// Stand-in for the market centre's paged quote table until it is in the tree: the public state
// the discover pages read and write, their rows kept in order, and the signals they connect.
// Rows show only their number, code and name.
class QuoteTableStandIn : public QTableView
{
    Q_OBJECT

public:
    QuoteTableStandIn(QWidget *parent, bool noFrozen);

    void setHeaders(const QStringList &list);
    void initHeader() { }
    void initNewstockHeader() { }
    void setHeaderMinHeight(int height);
    void setShowCount(int height) { showCount = height / 26; }
    void setFrozenColumnWidth(int, int) { }
    void setSort(int direction);
    void clear();
    void clearData();
    void draw();
    void reloadStyle() { }
    void addLHBItem(const LHBStockListItem &item);
    void addNewStockItem(const InfoBriefModel &item);

    int sortDirection = 0;
    int sortField = 14;
    int boardSet = 1;
    int pageSize = 100;
    int startOffset = 0;
    std::vector<int> fieldIds;
    QMap<int, QString> newShareSortKeys;
    QList<InfoBriefModel> newShareRows;
    QList<LHBStockListItem> dragonTigerRows;
    QStringList titles;
    int rowCount = 0;
    int lastSortColumn = 3;
    int pageIndex = 0;
    int pageLimit = -1;
    int showCount = 0;
    int topRow = 0;

signals:
    void rowChanged(int row);
    void rowDoubleClicked(int row);
    void reload();

public slots:
    void clickNewStockSection(int logicIndex);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void addRow(const QString &code, const QString &name, int number);

    QStandardItemModel *m_model = nullptr;
};

} // namespace Viroz
