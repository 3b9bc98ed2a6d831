#include "ui/discover/quotetablestandin.h"

#include "ui/discover/quoteheaderstandin.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include <iterator>

namespace Viroz {

QuoteTableStandIn::QuoteTableStandIn(QWidget *parent, bool)
    : QTableView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    const char *keys[] = { "securitycode", "spell", "subcode", "shareissued", "shareissueon",
        "applyont", "needmvalue", "issueprice", "peissuea", "industrypegg", "purchasedate", "lwr",
        "lwrandate", "payday", "listingdate", "profit", "connecteddays", "openGain", "closeGain",
        "gain" };
    for (int id = 0; id < int(std::size(keys)); ++id)
        newShareSortKeys.insert(id, QLatin1String(keys[id]));
}

void QuoteTableStandIn::setHeaders(const QStringList &list)
{
    titles = list;
    if (auto *header = qobject_cast<QuoteHeaderStandIn *>(horizontalHeader()))
        header->setTitle(list);
    m_model->setHorizontalHeaderLabels(list);
}

void QuoteTableStandIn::setHeaderMinHeight(int height)
{
    horizontalHeader()->setMinimumHeight(height);
}

void QuoteTableStandIn::setSort(int direction)
{
    sortDirection = direction;
    if (auto *header = qobject_cast<QuoteHeaderStandIn *>(horizontalHeader()))
        header->sortDirection = direction;
}

void QuoteTableStandIn::clear()
{
    m_model->removeRows(0, m_model->rowCount());
    topRow = 0;
    startOffset = 0;
    pageIndex = 0;
    rowCount = 0;
}

void QuoteTableStandIn::clearData()
{
    newShareRows.clear();
    dragonTigerRows.clear();
    rowCount = 0;
}

void QuoteTableStandIn::draw()
{
    m_model->setColumnCount(titles.size());
    for (int column = 1; column < titles.size(); ++column)
        setColumnWidth(column, 80);
    setColumnWidth(0, 50);
    setColumnWidth(1, 75);
    rowCount = m_model->rowCount();
}

void QuoteTableStandIn::addRow(const QString &code, const QString &name, int number)
{
    QList<QStandardItem *> cells;
    for (int field : fieldIds) {
        if (cells.size() >= titles.size())
            break;
        const QString text = field == -1 ? QString::number(number)
            : field == 0                 ? code.mid(4)
            : field == 1                 ? name
                                         : QString();
        cells.append(new QStandardItem(text));
    }
    m_model->appendRow(cells);
}

void QuoteTableStandIn::addLHBItem(const LHBStockListItem &item)
{
    addRow(item.sDtSecCode, item.sSecName, dragonTigerRows.size() + 1);
    dragonTigerRows.append(item);
}

void QuoteTableStandIn::addNewStockItem(const InfoBriefModel &item)
{
    addRow(item.securitycode, item.securityname, newShareRows.size() + 1);
    newShareRows.append(item);
}

void QuoteTableStandIn::clickNewStockSection(int logicIndex)
{
    if (logicIndex < 1 || logicIndex >= int(fieldIds.size()))
        return;
    sortDirection = logicIndex == lastSortColumn && sortDirection != 1 ? 1 : 0;
    lastSortColumn = logicIndex;
    sortField = fieldIds.at(std::size_t(logicIndex));
    if (auto *header = qobject_cast<QuoteHeaderStandIn *>(horizontalHeader())) {
        header->sortField = sortField;
        header->sortDirection = sortDirection;
    }
    clear();
    emit reload();
}

void QuoteTableStandIn::mouseDoubleClickEvent(QMouseEvent *)
{
    emit rowDoubleClicked(currentIndex().row());
}

} // namespace Viroz
