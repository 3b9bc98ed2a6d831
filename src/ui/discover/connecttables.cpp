/*
 * Configures a frozen-column table once and restyles it whenever the skin changes. setUp attaches
 * model and header first and ends with restyle, which can then be called alone; putSortArrow
 * relies on the title offsets setUp has given the header.
 */
#include "ui/discover/connecttables.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "network/utils.h"
#include "ui/discover/discoverstyles.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"

#include <QHeaderView>
#include <QImage>
#include <QVector3D>

namespace Viroz {
namespace ConnectTables {

// titles, fields and widths run in parallel, one entry per column. Qt's views do not take
// ownership of a model or delegate, so the caller keeps both alive.
void setUp(FrozenTable *table, SimpleStockModel *model, QAbstractItemDelegate *painter,
    const QStringList &titles, const QList<int> &fields, const QList<int> &widths)
{
    table->setShowGrid(false);
    model->setColumnCount(titles.size());
    table->setModel(model);
    table->setObjectName(QString::number(makeRandomViewId()));
    table->setItemDelegate(painter);
    table->setAttribute(Qt::WA_StyledBackground);

    SimpleStockHeaderView *header = table->horizontalHeader();
    header->setTitle(titles);
    header->setFontColor(QColor(COLOR_TEXT));
    model->bindFields(fields);
    for (int i = 0; i < titles.size(); ++i) {
        // The first two columns, the ones frozen below, have titles measured from the left, the
        // others from the right.
        header->setOffset(i, 8, 3,
            i < 2 ? SimpleStockHeaderView::OFFSET_LEFT : SimpleStockHeaderView::OFFSET_RIGHT);
        // value() yields 0 for a missing width instead of failing.
        table->setColumnWidth(i, widths.value(i));
    }
    table->setVerticalSectionHeight(kRowHeight);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->frozenColumns(2);
    restyle(table);
}

void restyle(FrozenTable *table)
{
    const CacheManager *cache = CacheManager::instance();
    SimpleStockHeaderView *header = table->horizontalHeader();
    header->setBorderColor(QColor(cache->borderColor));
    // The header's own default ground is the dark skin's: it takes the page's ground, as the row
    // header and the corner beside it do.
    header->setBackgroundColor(QColor(cache->backgroundColor));
    table->verticalHeader()->setStyleSheet(DiscoverStyles::connectRowHeader());
    table->setStyleSheet(DiscoverStyles::connectTable());
    table->viewport()->update();
}

void putSortArrow(SimpleStockHeaderView *header, int section, const QImage &arrow)
{
    header->addImage(section, arrow, 5, 10, SimpleStockHeaderView::OFFSET_RIGHT);
    const QVector3D offset = header->offset(section);
    // In the offset, x is the distance, y the height and z the side. An arrow 8 wide needs 15, so
    // setUp's 8 grows to 15; a larger distance stays, as does a title measured from the left.
    const int clear = arrow.width() + 7;
    if (int(offset.z()) == SimpleStockHeaderView::OFFSET_RIGHT && offset.x() < clear)
        header->setOffset(section, clear, int(offset.y()), SimpleStockHeaderView::OFFSET_RIGHT);
}

} // namespace ConnectTables
} // namespace Viroz
