/*
 * Holds what the quote tables share beneath their subclasses' rows: role values and flash
 * countdowns per cell, both looked up by position through key(), and the field bound to each
 * column. A subclass supplies rowCount(), on which index(), rowChanged() and the flash timer rely
 * to leave out rows that no longer exist. setFlush() records a cell and starts the timer,
 * onFlush() counts it down and announces repaints, and flushIndex() gives the colour meanwhile.
 * Column headers come from the header view of the parent table, row headers from here.
 */
#include "widgets/simplestockmodel.h"

#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QTimer>

#include <iterator>

namespace Viroz {

namespace {

// Server sort fields of the local fields 1002 .. 1034.
const int firstSortableField = 1002;
// Indexed by field minus 1002, so field 1006 reads slot 4 and gives 14; -1 marks a field without a
// server sort.
const int sortFields[] = { 1, 0, 39, 39, 14, 5, 16, 17, 18, 21, -1, 22, 6, 20, 23, 56, 57, -1, -1,
    -1, 36, -1, 7, 48, 12, 13, 47, 44, 45, 46, -1, -1, 9 };
static_assert(std::size(sortFields) == 33, "one entry per field 1002 .. 1034");

// Strategy-service field and the local field that shows the same quantity.
const int fieldPairs[][2] = { { 0, 1002 }, { 1, 1003 }, { 2, 1007 }, { 3, 1006 }, { 5, 1032 },
    { 6, 1005 }, { 16, 1017 }, { 17, 1018 }, { 22, 1023 } };

QFont rowHeaderFont()
{
    QFont font;
    font.setPointSize(13);
    return font;
}

} // namespace

SimpleStockModel::SimpleStockModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_flushTimer(new QTimer(this))
{
    // Each pair goes in both ways round, 5 to 1032 and 1032 to 5; the two id ranges do not
    // overlap, so no entry replaces another.
    for (const auto &pair : fieldPairs) {
        m_fieldMap.insert(pair[0], pair[1]);
        m_fieldMap.insert(pair[1], pair[0]);
    }
    connect(m_flushTimer, &QTimer::timeout, this, &SimpleStockModel::onFlush);
}

SimpleStockModel::~SimpleStockModel() = default;

// Builds the lookup key from row and column alone. QModelIndex equality also compares the internal
// pointer, so an index that a subclass made with a pointer of its own would otherwise miss the
// stored entry.
QModelIndex SimpleStockModel::key(int row, int column) const
{
    return createIndex(row, column);
}

QModelIndex SimpleStockModel::index(int row, int column, const QModelIndex &parent) const
{
    // A cell outside the rows the subclass holds has no index, so callers learn of a stale row
    // number from isValid() instead of reading past the end.
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

int SimpleStockModel::rowCount(const QModelIndex &) const
{
    // Until a subclass overrides this, index() gives an invalid index for every cell.
    return 0;
}

int SimpleStockModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant SimpleStockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const auto cell = m_cellData.constFind(key(index.row(), index.column()));
    if (cell == m_cellData.constEnd())
        return QVariant();
    return cell->value(role);
}

bool SimpleStockModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const QModelIndex cell = key(index.row(), index.column());
    // Each role is stored on its own: a value set under the default EditRole is not what data()
    // here returns for DisplayRole. Values belong to a position, so they stay at their row number
    // when rows are inserted or removed.
    m_cellData[cell][role] = value;
    emit dataChanged(cell, cell);
    return true;
}

QMap<int, QVariant> SimpleStockModel::itemData(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return m_cellData.value(key(index.row(), index.column()));
}

bool SimpleStockModel::setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles)
{
    if (!index.isValid())
        return false;
    m_cellData[key(index.row(), index.column())] = roles;
    return true;
}

bool SimpleStockModel::setHeaderData(int, Qt::Orientation, const QVariant &, int)
{
    return false;
}

QVariant SimpleStockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // The table is found through the QObject parent, so a model whose parent is not a
        // SimpleStockTable answers with empty column headers.
        const auto *table = qobject_cast<const SimpleStockTable *>(QObject::parent());
        if (!table || !table->horizontalHeader())
            return QVariant();
        return table->horizontalHeader()->headerModel()->headerData(section, orientation, role);
    }

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return section + 1;
    case Qt::FontRole:
        return rowHeaderFont();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return QColor(QStringLiteral("#d3d8df"));
    case Qt::SizeHintRole: {
        // Measured on the highest row number, so every row asks for the same width. If that text
        // is 18 wide, the floor of 30 applies and the hint is 40.
        const int w
            = QFontMetrics(rowHeaderFont()).boundingRect(QString::number(rowCount())).width();
        return QSize(qMax(w, 30) + 10, 28);
    }
    default:
        return QVariant();
    }
}

void SimpleStockModel::update()
{
    emit layoutChanged();
}

void SimpleStockModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const int columns = columnCount();
    if (columns > 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

int SimpleStockModel::sortOrder()
{
    return 0;
}

int SimpleStockModel::sortColumn()
{
    return -1;
}

int SimpleStockModel::findStockByCode(QString, int)
{
    return -1;
}

int SimpleStockModel::findStockByName(QString, int)
{
    return -1;
}

// Goes from column to bound field to table slot. An unbound column has field -1, hence slot -1003,
// and is answered with -1 like any field outside 1002 .. 1034.
int SimpleStockModel::getDescSortField(int column)
{
    if (column < 0 || column >= columnCount())
        return -1;
    const int field = getColumnField(column);
    const int slot = field - firstSortableField;
    if (slot < 0 || slot >= int(std::size(sortFields)))
        return -1;
    return sortFields[slot];
}

int SimpleStockModel::getColumnField(int column) const
{
    if (column < 0 || column >= m_columnFields.size())
        return -1;
    return m_columnFields.at(column);
}

void SimpleStockModel::beginResetModel()
{
    // Sent before the base call, so receivers can still read the old rows, provided the caller
    // changes them only after this method.
    emit onModelAboutToBeReset();
    QAbstractTableModel::beginResetModel();
}

void SimpleStockModel::endResetModel()
{
    // The base call comes first, so receivers of onModelReset find the views already reset.
    QAbstractTableModel::endResetModel();
    emit onModelReset();
}

void SimpleStockModel::setColumnCount(int count)
{
    const int old = m_columnCount;
    const int next = qMax(0, count);
    // Views learn of the new columns; the bindings keep their positions.
    if (next > old)
        beginInsertColumns(QModelIndex(), old, next - 1);
    else if (next < old)
        beginRemoveColumns(QModelIndex(), next, old - 1);
    // Changed between the begin and end calls, as Qt requires; going from 5 to 8 announces columns
    // 5 .. 7 as inserted.
    m_columnCount = next;
    for (int i = 0; i < count; ++i)
        m_columnFields.append(-1);
    if (next > old)
        endInsertColumns();
    else if (next < old)
        endRemoveColumns();
    update();
}

// Fills only a slot that exists, so setColumnCount() or bindFields() must come first; otherwise
// the binding is silently dropped.
void SimpleStockModel::bindField(int column, int field)
{
    if (column < 0 || column >= m_columnFields.size())
        return;
    m_columnFields[column] = field;
}

void SimpleStockModel::bindFields(QList<int> fields)
{
    m_columnFields = fields;
}

// The map holds both directions, so the arguments may come in either order: (1032, 5) and (5,
// 1032) give true, (1032, 6) gives false.
bool SimpleStockModel::serverFieldMapper(int field, int serverField)
{
    const auto byField = m_fieldMap.constFind(field);
    const auto byServer = m_fieldMap.constFind(serverField);
    if (byField == m_fieldMap.constEnd() && byServer == m_fieldMap.constEnd())
        return false;
    if (byField != m_fieldMap.constEnd() && byField.value() == serverField)
        return true;
    return byServer != m_fieldMap.constEnd() && byServer.value() == field;
}

void SimpleStockModel::setFlush(int row, int column, QColor color, int time)
{
    if (row < 0 || column < 0)
        return;
    const QModelIndex cell = key(row, column);
    // A cell already flashing gets the new colour and its full time while the timer keeps its
    // beat. The timer must still be running then, since onFlush() stops it only when no cell is
    // left.
    auto it = m_flushCells.find(cell);
    if (it != m_flushCells.end()) {
        it->color = color;
        it->remaining = time;
        return;
    }
    m_flushCells.insert(cell, FlushCell { color, time });
    if (!m_flushTimer->isActive())
        m_flushTimer->start(m_flushInterval);
}

QColor SimpleStockModel::flushIndex(QModelIndex index, bool *flushing) const
{
    // An index of another model, such as a proxy, is not looked up, since its row numbers need not
    // match these.
    const auto it = index.model() == this ? m_flushCells.constFind(key(index.row(), index.column()))
                                          : m_flushCells.constEnd();
    const bool found = it != m_flushCells.constEnd();
    if (flushing)
        *flushing = found;
    return found ? it->color : QColor();
}

bool SimpleStockModel::isFlushTimerActive() const
{
    return m_flushTimer->isActive();
}

void SimpleStockModel::onFlush()
{
    if (m_flushCells.isEmpty()) {
        m_flushTimer->stop();
        return;
    }
    // Receivers of dataChanged may flash further cells; those wait for the next tick.
    const QList<QModelIndex> cells = m_flushCells.keys();
    for (const QModelIndex &cell : cells) {
        auto it = m_flushCells.find(cell);
        if (it == m_flushCells.end())
            continue;
        // With the interval of 100, a flash of 250 leaves 150, then 50, then -50, and so ends on
        // the third tick.
        it->remaining -= m_flushInterval;
        // A cell whose row went away since it started flashing has nothing left to repaint.
        const bool gone = !hasIndex(cell.row(), cell.column());
        // Removed before dataChanged goes out, so a painter asking flushIndex() during the last
        // repaint gets no flash colour. The iterator is not used after the signal, as receivers
        // may alter the map.
        if (gone || it->remaining <= 0)
            m_flushCells.erase(it);
        if (!gone)
            emit dataChanged(cell, cell);
    }
    // Looks at the map afresh because receivers may have added cells; setFlush() saw the timer
    // running and did not start it for them.
    if (m_flushCells.isEmpty())
        m_flushTimer->stop();
}

} // namespace Viroz

#include "moc_simplestockmodel.cpp"
