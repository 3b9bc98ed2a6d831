/*
 * Turns the rows of a small list into finished display cells and serves them to a view. addItem
 * and rebuildCells run buildCell for the field ids in the order of m_fields, so a cell's column is
 * its place in that list, and data() only looks the cell up. The field list therefore has to be
 * set before rows are added, or be followed by rebuildCells. Adding and clearing rows send no
 * signal of their own: attached views learn of them from beginUpdate and endUpdate, called around
 * the change.
 */
#include "widgets/simpleitemmodel.h"

#include "core/constants.h"
#include "widgets/listformat.h"
#include "widgets/widgetskin.h"

#include <QColor>
#include <QFont>

namespace Viroz {

namespace {

enum Align { Left = 0, Centre = 1, Right = 2 };

SimpleItemData simpleCell(int field, const QString &text, const QString &color, int align,
    const QString &font = QString())
{
    SimpleItemData data;
    data.field = field;
    data.text = text;
    data.color = color;
    data.align = align;
    data.font = font;
    return data;
}

// Registers the cell type by name during static initialisation, which queued signals need to carry
// it; the constructor mentions the constant so that it counts as used.
const int simpleItemDataRegistered = qRegisterMetaType<SimpleItemData>("SimpleItemData");

} // namespace

SimpleItemModel::SimpleItemModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    Q_UNUSED(simpleItemDataRegistered);
}

SimpleItemModel::~SimpleItemModel()
{
    qDeleteAll(m_rows);
}

void SimpleItemModel::setColumnCount(int count)
{
    // Not tied to the field list: a column past a row's cells gets an empty QVariant from data().
    m_columnCount = qMax(0, count);
}

void SimpleItemModel::setFieldList(std::vector<int> fields)
{
    m_fields = std::move(fields);
}

void SimpleItemModel::setTitleList(const QStringList &titles)
{
    m_titles = titles;
}

// Depends only on its arguments and the current skin. Colours are stored in the cell as text, so
// cells already built keep the old skin's colours until rebuildCells runs.
SimpleItemData SimpleItemModel::buildCell(const SimpleModel &row, int field, int position)
{
    using namespace ListFormat;
    const QString grey = WidgetSkin::grey();
    switch (field) {
    case -1:
        return simpleCell(field, QString::number(position), grey, Centre);
    case 0:
        // Codes of five characters or more lose their first four, so "ABCD123456" shows "123456";
        // a shorter one is shown whole.
        return simpleCell(field, row.secCode.size() < 5 ? row.secCode : row.secCode.mid(4),
            WidgetSkin::secondaryTextColor(), Right);
    case 1:
        if (row.name.isEmpty())
            return simpleCell(field, QString(), QString(), Left);
        return simpleCell(field, row.name, WidgetSkin::nameColor(), Left, FONT_FAMILY_REGULAR);
    case 5:
        return simpleCell(
            field, priceOrDash(row.price), priceColor(row.price, row.preClose), Right);
    case 9:
        return simpleCell(field, speedOrDash(row.traded(), row.speed),
            speedColor(row.traded(), row.speed), Right);
    case 14: {
        // Without a reference price there is no change to show, as without a price.
        if (row.price == 0 || row.preClose == 0)
            return simpleCell(field, QStringLiteral("--"), grey, Right);
        // A price of 10.5 against a preClose of 10 gives 0.5 * 100 / 10 = 5; the test above has
        // ruled out a zero divisor.
        const float change = (row.price - row.preClose) * 100.0f / row.preClose;
        return simpleCell(field, percentText(change), signColor(row.price, row.preClose), Right);
    }
    case 31:
        return simpleCell(field, row.leadName, grey, Right, FONT_FAMILY_REGULAR);
    case 39: {
        // Money flows with the continuous trades: none before the first.
        if (!row.flowed())
            return simpleCell(field, QStringLiteral("--"), grey, Right);
        // Entries 0 and 2 flow in, 1 and 3 flow out: { 5, 2, 3, 1 } gives 8 in and 3 out, a net of
        // 5 in the rise colour. Equal sums are grey.
        const double in = row.moneyFlow[0] + row.moneyFlow[2];
        const double out = row.moneyFlow[1] + row.moneyFlow[3];
        const QString text = ListFormat::formatNetAmount(in - out);
        const QString color = in > out ? WidgetSkin::riseColor()
            : out > in                 ? WidgetSkin::fallColor()
                                       : grey;
        return simpleCell(field, text, color, Right);
    }
    case 49:
        return simpleCell(field, QString::number(row.limitUpCount), WidgetSkin::nameColor(), Right);
    case 1000: {
        if (row.name.isEmpty())
            return simpleCell(field, QString(), QString(), Left);
        SimpleItemData data
            = simpleCell(field, row.name, WidgetSkin::nameColor(), Left, FONT_FAMILY_REGULAR);
        data.subText = row.code;
        data.subColor = WidgetSkin::secondaryTextColor();
        data.subFont = FONT_FAMILY_DIGITS;
        return data;
    }
    case 1002:
        return simpleCell(field, formatAmount(row.marginBalance), grey, Right);
    case 1003: {
        // Only the part before the first blank is shown, which drops a time after the date; text
        // without a blank stays whole.
        const int blank = row.tradeDate.indexOf(QLatin1Char(' '));
        return simpleCell(field, blank < 0 ? row.tradeDate : row.tradeDate.left(blank),
            WidgetSkin::nameColor(), Left);
    }
    case 1004:
        return simpleCell(field, formatAmount(row.financeBalance), grey, Right);
    case 1005:
        return simpleCell(field, formatAmount(row.lendBalance), grey, Right);
    case 1006:
        return simpleCell(field, formatAmount(row.financeBuy), grey, Right);
    case 1007:
        return simpleCell(field, formatAmount(row.financeRepay), grey, Right);
    case 1008:
        return simpleCell(field, formatAmount(row.lendSell), grey, Right);
    case 1009:
        return simpleCell(field, formatAmount(row.lendRepay), grey, Right);
    // An unknown id still yields a cell, empty but for its field, so that the cells after it stay
    // in their columns.
    default: {
        SimpleItemData empty;
        empty.field = field;
        return empty;
    }
    }
}

void SimpleItemModel::addItem(SimpleModel *row)
{
    if (!row)
        return;
    m_rows.append(row);
    // Cells the row brought along have to go, or the new ones would be appended after them and
    // land in the wrong columns.
    row->cells.clear();
    // The row is already in the list, so m_rows.size() is its 1-based place: the third row added
    // gets 3 for field -1.
    for (int field : m_fields)
        row->cells.append(buildCell(*row, field, m_rows.size()));
}

void SimpleItemModel::rebuildCells()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        SimpleModel *row = m_rows.at(i);
        row->cells.clear();
        for (int field : m_fields)
            row->cells.append(buildCell(*row, field, i + 1));
    }
    // Without a row or a column there is no valid corner index to announce.
    if (!m_rows.isEmpty() && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_columnCount - 1));
}

void SimpleItemModel::clearModel()
{
    // Frees the rows themselves, so pointers taken from rows() earlier must not be used after
    // this.
    qDeleteAll(m_rows);
    m_rows.clear();
}

void SimpleItemModel::beginUpdate()
{
    // Needs a matching endUpdate: views prepare on this signal and lay themselves out anew on
    // layoutChanged.
    emit layoutAboutToBeChanged();
}

void SimpleItemModel::endUpdate()
{
    emit layoutChanged();
}

int SimpleItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int SimpleItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant SimpleItemModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    switch (role) {
    case Qt::TextAlignmentRole:
        // The same for all cells; the alignment buildCell chose travels inside the cell, for its
        // painter.
        return int(Qt::AlignLeft);
    case Qt::BackgroundRole:
        // Chosen by the column's place, whatever field it shows.
        if (index.column() == 2)
            return QColor(WidgetSkin::baseBackgroundColor());
        return QVariant();
    case Qt::UserRole: {
        if (index.row() >= m_rows.size())
            return QVariant();
        const QList<SimpleItemData> &cells = m_rows.at(index.row())->cells;
        if (index.column() >= cells.size())
            return QVariant();
        return QVariant::fromValue(cells.at(index.column()));
    }
    default:
        return QVariant();
    }
}

QVariant SimpleItemModel::headerData(int section, Qt::Orientation, int role) const
{
    // A section needs both a title and a field id, so the shorter list decides: with 5 titles and
    // 4 fields, section 4 gets nothing.
    if (section < 0 || section >= m_titles.size() || section >= int(m_fields.size()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_titles.at(section);
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(13);
        return font;
    }
    case Qt::TextAlignmentRole: {
        const int field = m_fields.at(section);
        // Left for the ids whose cells buildCell sets left, so title and text line up; right for
        // the others, even -1, whose cells are centred.
        return (field == 1 || field == 1000 || field == 1003) ? int(Qt::AlignLeft)
                                                              : int(Qt::AlignRight);
    }
    case Qt::ForegroundRole:
        return QColor(QStringLiteral("#d3d8df"));
    default:
        return QVariant();
    }
}

} // namespace Viroz

#include "moc_simpleitemmodel.cpp"
