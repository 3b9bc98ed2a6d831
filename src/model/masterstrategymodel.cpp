/*
 * Holds a stock table whose columns are partly fixed quote fields and partly strategy fields
 * defined at run time. Three stores work together: the rows, the list of field attributes, and a
 * map from stock code to that stock's field values. A strategy value is found by code and then by
 * position, so the attributes, each stock's values and the columns from the third on must keep the
 * same order. data() and sort() first split on the field number, then use either the ready-made
 * row texts and fixed comparators or the looked-up strategy values.
 */
#include "model/masterstrategymodel.h"

#include "cache/cachemanager.h"
#include "model/boundedsort.h"
#include "model/displayrules.h"
#include "model/rdquotesortfunc.h"
#include "model/stockfield.h"
#include "widgets/listformat.h"

#include <QColor>

#include <cmath>

namespace Viroz {

namespace {

using Row = ModelInternal::RDQuoteSortDesc;
using LessThan = bool (*)(const Row &, const Row &);

constexpr unsigned LAST_STRATEGY_FIELD = 998;

// The cast to unsigned turns a negative field into a huge number, so one comparison accepts 0 …
// 998 and rejects both −1 and 999. Callers test this before looking at the fixed fields, so a
// fixed field numbered in this range would never be reached.
bool isStrategyField(int field)
{
    return unsigned(field) <= LAST_STRATEGY_FIELD;
}

// The server's precision, kept to what a number text can sensibly show.
int decimals(const FieldAttr &attribute)
{
    // A precision of −1 becomes 0 and one of 25 becomes 10.
    return qBound(0, attribute.iPrecision, 10);
}

QString joined(const QStringList &parts)
{
    return parts.join(QLatin1Char('+'));
}

QStringList names(const StrategyFieldValue &value)
{
    QStringList result;
    for (const BullBearStarInfo &item : value.stCustomValue.stName.vName)
        result.append(item.sName);
    return result;
}

// intValue × 100 as decimal digits, exact for every 64-bit value.
QString timesHundred(qint64 value)
{
    // Appends two zeros instead of multiplying, which could overflow: 12 gives 1200 and −5 gives
    // −500. Zero is handled apart, or it would read 000.
    return value == 0 ? QStringLiteral("0") : QString::number(value) + QLatin1String("00");
}

// Sets both comparators and returns true for a fixed field that can be sorted. For any other field
// it returns false and leaves the pointers as the caller set them.
bool fixedComparators(int field, LessThan *ascending, LessThan *descending)
{
    using F = RDQuoteSortFunc;
    switch (field) {
    // The combined name and code column sorts by name.
    case StockFieldNameAndCode:
    case StockFieldName:
        *ascending = F::_sortByNameAsc, *descending = F::_sortByNameDesc;
        return true;
    case StockFieldCode:
        *ascending = F::_sortByCodeAsc, *descending = F::_sortByCodeDesc;
        return true;
    case StockFieldNetMoney:
        *ascending = F::_sortByNetMoneyAsc, *descending = F::_sortByNetMoneyDesc;
        return true;
    case StockFieldChange:
        *ascending = F::_sortByChgAsc, *descending = F::_sortByChgDesc;
        return true;
    case StockFieldNow:
        *ascending = F::_sortByNowAsc, *descending = F::_sortByNowDesc;
        return true;
    case StockFieldDay5Change:
        *ascending = F::_sortByDay5ChgAsc, *descending = F::_sortByDay5ChgDesc;
        return true;
    case StockFieldDay10Change:
        *ascending = F::_sortByDay10ChgAsc, *descending = F::_sortByDay10ChgDesc;
        return true;
    case StockFieldDay20Change:
        *ascending = F::_sortByDay20ChgAsc, *descending = F::_sortByDay20ChgDesc;
        return true;
    case StockFieldVolume:
        *ascending = F::_sortByVolumnAsc, *descending = F::_sortByVolumnDesc;
        return true;
    case StockFieldAmount:
        *ascending = F::_sortByAmountAsc, *descending = F::_sortByAmountDesc;
        return true;
    case StockFieldCircValue:
        *ascending = F::_sortByLTSZAsc, *descending = F::_sortByLTSZDesc;
        return true;
    case StockFieldTotalValue:
        *ascending = F::_sortByZSZAsc, *descending = F::_sortByZSZDesc;
        return true;
    case StockFieldAmountRatio:
        *ascending = F::_sortByAmountRatioAsc, *descending = F::_sortByAmountRatioDesc;
        return true;
    default:
        return false;
    }
}

} // namespace

MasterStrategyModel::MasterStrategyModel(QObject *parent)
    : SimpleStockModel(parent)
{
    qRegisterMetaType<stCustomSigCaopan>("Viroz::stCustomSigCaopan");
}

int MasterStrategyModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : m_stockList.size();
}

int MasterStrategyModel::columnCount(const QModelIndex &parent) const
{
    return SimpleStockModel::columnCount(parent);
}

// Returns null for a stock without strategy data and for a position outside its values, which
// covers the first two columns with their negative positions. The pointer leads into
// m_extraStockData, so it must not be kept across a change of that map.
const StrategyFieldValue *MasterStrategyModel::valueAt(const Row &row, int position) const
{
    const auto stock = m_extraStockData.constFind(row.dtSecCode);
    if (stock == m_extraStockData.constEnd() || position < 0 || position >= stock->size())
        return nullptr;
    return &stock->at(position);
}

// Some field numbers have a presentation of their own and are handled first; the rest are
// formatted by the type of the value. Missing data gives an empty text rather than an invalid
// variant.
QVariant MasterStrategyModel::strategyText(const Row &row, int field, int position) const
{
    if (!m_extraStockData.contains(row.dtSecCode))
        return QString();
    const StrategyFieldValue *value = valueAt(row, position);
    if (!value)
        return QString();
    // value() gives a default attribute when the stock has more values than there are attributes,
    // where at() would be out of bounds.
    const FieldAttr attribute = m_extraFieldData.value(position);
    const CustomFieldValue &custom = value->stCustomValue;

    switch (field) {
    // This field holds a fraction and is shown multiplied by 100: 0.1234 with precision 2 and unit
    // % gives 12.34%. A text value is shown as it came.
    case 3:
        switch (value->eValueType) {
        case StrategyFieldValue::RealValue:
            return QString(
                QString::number(value->dValue * 100, 'f', decimals(attribute)) + attribute.sUnit);
        case StrategyFieldValue::IntegerValue:
            return QString(timesHundred(value->lValue) + attribute.sUnit);
        case StrategyFieldValue::TextValue:
            return QString(value->sValue + attribute.sUnit);
        default:
            return QString();
        }
    case 9:
    case 29:
        return joined(custom.stReason.vReason);
    case 10:
        return custom.stOPAdvise.sAdvise;
    case 16:
    // Only the signal's number is shown as text; the kind of signal is asked for separately
    // through Qt::UserRole + 2.
    case 17:
        return QString::number(custom.stSigCaopan.iSignalValue);
    case 19:
    // Handed over as the whole struct, not as text, so whoever reads these cells has to take the
    // variant apart.
    case 21:
    case 22:
        return QVariant::fromValue(custom.stSigCaopan);
    case 34:
    case 35:
        return joined(names(*value));
    default:
        break;
    }

    switch (value->eValueType) {
    case StrategyFieldValue::RealValue: {
        QString text = QString::number(value->dValue, 'f', decimals(attribute));
        // A unit from the server is appended to the plain number. Without one, amountToStr()
        // splits the text into a number and a unit of its own.
        if (!attribute.sUnit.isEmpty())
            return QString(text + attribute.sUnit);
        QString number;
        QString unit;
        amountToStr(text, number, unit);
        return QString(number + unit);
    }
    case StrategyFieldValue::IntegerValue:
        return QString(QString::number(value->lValue) + attribute.sUnit);
    case StrategyFieldValue::TextValue:
        return QString(value->sValue + attribute.sUnit);
    default:
        return QString();
    }
}

// Colours a value by comparing it with a base that the field's rule picks: 0, 50 or the row's
// previous close. Above the base is the up colour, below it the down colour, and equality or an
// unknown rule is neutral.
QVariant MasterStrategyModel::strategyColor(const Row &row, int position) const
{
    if (!m_extraStockData.contains(row.dtSecCode))
        return QString();
    const StrategyFieldValue *value = valueAt(row, position);
    if (!value || value->eValueType == StrategyFieldValue::NoValue
        || position >= m_extraFieldData.size())
        return QColor(COLOR_TEXT);
    double x = 0;
    if (value->eValueType == StrategyFieldValue::RealValue)
        x = value->dValue;
    else if (value->eValueType == StrategyFieldValue::IntegerValue)
        x = double(value->lValue);
    double base = 0;
    switch (m_extraFieldData.at(position).eColorRule) {
    case 0:
        break;
    case 1:
        base = 50.0;
        break;
    case 2:
        // The previous close comes as a float: a price equal to it is compared in that
        // precision, or its double's last digits would read it as a rise or a fall.
        x = double(float(x));
        // A close of 10.1 is held as a float of about 10.1000004. Left as a double, a price of
        // 10.1 would be smaller than that and take the down colour.
        base = double(row.preClose);
        break;
    default:
        return QColor(COLOR_TEXT);
    }
    const CacheManager *cache = CacheManager::instance();
    if (x > base)
        return QColor(cache->upColor);
    if (x < base)
        return QColor(cache->downColor);
    return QColor(COLOR_TEXT);
}

QVariant MasterStrategyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_stockList.size())
        return QVariant();
    const Row &row = m_stockList.at(index.row());
    const int field = getColumnField(index.column());
    // The first two columns are no strategy columns, so column 5 reads value 3 of the stock. For
    // columns 0 and 1 this is negative, which valueAt() answers with null.
    const int position = index.column() - 2;
    const bool strategy = isStrategyField(field);

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (strategy)
            return strategyText(row, field, position);
        switch (field) {
        case StockFieldName:
            return row.name;
        case StockFieldCode:
            return row.dtSecCode;
        case StockFieldChange:
            // The quote texts are stored ready-made in the row. Whoever changes a figure there
            // must renew its text too, since nothing is formatted here.
            return row.chgText;
        case StockFieldNow:
            return row.nowText;
        case StockFieldDay5Change:
            return row.day5ChgText;
        case StockFieldDay10Change:
            return row.day10ChgText;
        case StockFieldDay20Change:
            return row.day20ChgText;
        case StockFieldVolume:
            return row.volumeText;
        case StockFieldAmount:
            return row.amountText;
        case StockFieldCircValue:
            return row.circValueText;
        case StockFieldTotalValue:
            return row.totalValueText;
        case StockFieldAmountRatio:
            return row.amountRatioText;
        default:
            return SimpleStockModel::data(index, role);
        }
    case Qt::ForegroundRole:
        if (strategy)
            return strategyColor(row, position);
        switch (field) {
        case StockFieldName:
            return QColor(CacheManager::instance()->orangeTextColor);
        case StockFieldNetVolume:
        case StockFieldNetMoney:
        case StockFieldChange:
        case StockFieldDay5Change:
        case StockFieldDay10Change:
        case StockFieldDay20Change:
            // The colour follows the sign in the displayed text, read through this same method.
            // The net volume and net money texts come from the base class, as the switch above
            // does not handle them.
            return QColor(DisplayRules::textSignColor(data(index, Qt::DisplayRole).toString()));
        case StockFieldNow:
            // Unlike the change columns, the price is coloured from the numbers, against the
            // previous close.
            return QColor(ListFormat::priceColor(row.now, row.preClose));
        default:
            return QColor(COLOR_TEXT);
        }
    case Qt::UserRole + 2:
        // Only these two fields answer this role here, with the kind of signal as a number in text
        // form; the others go to the base class.
        if (field != 16 && field != 17)
            return SimpleStockModel::data(index, role);
        if (const StrategyFieldValue *value = valueAt(row, position))
            return QString::number(value->stCustomValue.stSigCaopan.eSignal);
        return QString();
    // The star count of the advice as text. It is not tied to a field: any column whose position
    // holds a value answers.
    case Qt::UserRole + 3:
        if (const StrategyFieldValue *value = valueAt(row, position))
            return QString::number(value->stCustomValue.stOPAdvise.iStar);
        return QString();
    default:
        return SimpleStockModel::data(index, role);
    }
}

// Takes a field number, not a column index as QAbstractItemModel::sort() does. A strategy field
// goes through the merge sort below, because its comparison needs the value map; a fixed field
// uses a plain comparator on the rows.
void MasterStrategyModel::sort(int field, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    if (isStrategyField(field)) {
        int position = -1;
        for (int i = 0; i < m_extraFieldData.size(); ++i) {
            if (m_extraFieldData.at(i).iFieldId == field) {
                position = i;
                break;
            }
        }
        // A field that no column defines has no values to order by.
        if (position >= 0 && m_stockList.size() > 1) {
            try {
                // Scratch space for the merges, copied only so that it has a slot for every row.
                // The sorted result is built in m_stockList itself.
                QList<Row> work = m_stockList;
                _dynamicSort(work, 0, m_stockList.size() - 1, field, order, position);
            } catch (...) {
                // The rows stay as far as the sort brought them.
            }
        }
    } else {
        LessThan ascending = nullptr;
        LessThan descending = nullptr;
        if (fixedComparators(field, &ascending, &descending) && !m_stockList.isEmpty()) {
            // Stable, so rows with equal figures keep the order they had, in both directions.
            boundedStableSort(m_stockList.begin(), m_stockList.end(),
                order == Qt::AscendingOrder ? ascending : descending);
        }
    }
    // Recorded even when nothing was reordered, as with an empty list or a field without
    // comparators.
    m_sortOrder = order;
    m_sortField = field;
    emit layoutChanged();
}

// Sorts the rows lo … hi, both ends included, by halves: 0 … 4 splits into 0 … 2 and 3 … 4. Each
// half has to be in order before _mergeSort() joins them.
void MasterStrategyModel::_dynamicSort(
    QList<Row> &work, int lo, int hi, int field, int order, int position)
{
    if (lo >= hi)
        return;
    const int mid = (lo + hi) >> 1;
    _dynamicSort(work, lo, mid, field, order, position);
    _dynamicSort(work, mid + 1, hi, field, order, position);
    _mergeSort(work, lo, mid, hi, field, order, position);
}

// Merges two neighbouring sorted runs, lo … mid and mid + 1 … hi. It reads from m_stockList and
// writes to work, so no row is overwritten before it has been compared, and copies the result back
// at the end.
void MasterStrategyModel::_mergeSort(
    QList<Row> &work, int lo, int mid, int hi, int field, int order, int position)
{
    int i = lo;
    int k = mid + 1;
    int out = 0;
    while (i <= mid && k <= hi) {
        const Row &left = m_stockList.at(i);
        const Row &right = m_stockList.at(k);
        // Two answers are needed because before alone cannot tell a tie from an order. Descending
        // takes the left row when it is not before the right one, so 5 and 3 stay as they are.
        const bool before = _compareDynamicItem(left, right, field, position);
        const bool same = _equalDynamicItem(left, right, field, position);
        // Rows that are the same keep their order, ascending as descending.
        const bool takeLeft = order != Qt::AscendingOrder ? (!before || same) : (before || same);
        work[out++] = takeLeft ? m_stockList.at(i++) : m_stockList.at(k++);
    }
    while (i <= mid)
        work[out++] = m_stockList.at(i++);
    while (k <= hi)
        work[out++] = m_stockList.at(k++);
    // Work is filled from 0 whatever the run, so for rows 3 … 4 its slots 0 and 1 go back to 3 and
    // 4.
    for (int j = 0; j <= hi - lo; ++j)
        m_stockList[lo + j] = work.at(j);
}

// Tells whether a comes before b in ascending order. It also says true when both lack a value,
// which is why _mergeSort() asks _equalDynamicItem() as well.
bool MasterStrategyModel::_compareDynamicItem(
    const Row &a, const Row &b, int field, int position) const
{
    const StrategyFieldValue *va = valueAt(a, position);
    const StrategyFieldValue *vb = valueAt(b, position);
    // A stock without a value counts as the smallest.
    if (!va || !vb)
        return !va;
    using F = RDQuoteSortFunc;
    switch (field) {
    case 22:
        return F::_sortByServerBuySellAsc(*va, *vb);
    case 17:
        return F::_sortByServerIconTagAsc(*va, *vb);
    case 16:
        return F::_sortByServerArrowTagAsc(*va, *vb);
    case 10:
        return F::_sortByServerAdviceAsc(*va, *vb);
    case 9:
    case 29:
        return F::_sortByServerReasonAsc(*va, *vb);
    default:
        return F::_sortByServerValueAsc(*va, *vb);
    }
}

// Tells a tie, which keeps tied rows in their old order. Two stocks without a value are the same;
// one with and one without are not.
bool MasterStrategyModel::_equalDynamicItem(
    const Row &a, const Row &b, int field, int position) const
{
    const StrategyFieldValue *va = valueAt(a, position);
    const StrategyFieldValue *vb = valueAt(b, position);
    if (!va || !vb)
        return !va && !vb;
    const CustomFieldValue &ca = va->stCustomValue;
    const CustomFieldValue &cb = vb->stCustomValue;
    switch (field) {
    case 9:
    case 29:
        return ca.stReason.vReason == cb.stReason.vReason;
    case 10:
        return ca.stOPAdvise.iStar == cb.stOPAdvise.iStar;
    case 16:
    case 17:
    case 22:
        // Both the kind and the number must match, so two signals of one kind with different
        // numbers are no tie.
        return ca.stSigCaopan.eSignal == cb.stSigCaopan.eSignal
            && ca.stSigCaopan.iSignalValue == cb.stSigCaopan.iSignalValue;
    case 34:
    // The names are compared as lists, so the same names in another order count as different.
    case 35:
        return names(*va) == names(*vb);
    default:
        switch (va->eValueType) {
        case StrategyFieldValue::RealValue:
            return va->dValue == vb->dValue;
        case StrategyFieldValue::IntegerValue:
            return va->lValue == vb->lValue;
        case StrategyFieldValue::TextValue:
            return va->sValue == vb->sValue;
        default:
            return false;
        }
    }
}

int MasterStrategyModel::sortOrder()
{
    return m_sortOrder;
}

// Tries hintRow first, which spares the scan when the caller remembers the row. A negative hint
// means none; a hint past the end returns −1 without a scan. The result is −1 when the code is not
// found.
int MasterStrategyModel::findStockByCode(QString code, int hintRow)
{
    if (hintRow >= m_stockList.size())
        return -1;
    if (hintRow >= 0 && m_stockList.at(hintRow).dtSecCode == code)
        return hintRow;
    for (int i = 0; i < m_stockList.size(); ++i) {
        if (m_stockList.at(i).dtSecCode == code)
            return i;
    }
    return -1;
}

// Follows the same hint rules as findStockByCode(). Where several rows share the name, a matching
// hint wins over the first of them.
int MasterStrategyModel::findStockByName(QString name, int hintRow)
{
    if (hintRow >= m_stockList.size())
        return -1;
    if (hintRow >= 0 && m_stockList.at(hintRow).name == name)
        return hintRow;
    for (int i = 0; i < m_stockList.size(); ++i) {
        if (m_stockList.at(i).name == name)
            return i;
    }
    return -1;
}

// The position is limited to 0 … size, and the row is copied. An insertion shifts the later rows,
// so row numbers kept as hints may no longer fit.
void MasterStrategyModel::insertItem(int position, Row &row)
{
    emit layoutAboutToBeChanged();
    m_stockList.insert(qBound(0, position, m_stockList.size()), row);
    emit layoutChanged();
}

void MasterStrategyModel::appendItem(Row &row)
{
    insertItem(m_stockList.size(), row);
}

// Inserting an attribute moves all later ones by one position, while the stocks' values stay where
// they are; they have to be supplied in the new order too.
void MasterStrategyModel::insertExtraFieldItem(int position, const FieldAttr &attribute)
{
    emit layoutAboutToBeChanged();
    m_extraFieldData.insert(qBound(0, position, m_extraFieldData.size()), attribute);
    emit layoutChanged();
}

void MasterStrategyModel::appendExtraFieldItem(const FieldAttr &attribute)
{
    insertExtraFieldItem(m_extraFieldData.size(), attribute);
}

// The position has no effect, since values are kept by stock code. A code that is already present
// has its values replaced.
void MasterStrategyModel::insertExtraStockItem(int, const StraStockData &stock)
{
    emit layoutAboutToBeChanged();
    m_extraStockData.insert(stock.sDtSecCode, stock.vFieldValue);
    emit layoutChanged();
}

void MasterStrategyModel::appendExtraStockItem(const StraStockData &stock)
{
    insertExtraStockItem(m_extraStockData.size(), stock);
}

// Replaces the values of all stocks at once, between one pair of layout signals. If a code occurs
// twice, the later entry stays.
void MasterStrategyModel::setExtraStockData(const QList<StraStockData> &stocks)
{
    emit layoutAboutToBeChanged();
    m_extraStockData.clear();
    for (const StraStockData &stock : stocks)
        m_extraStockData.insert(stock.sDtSecCode, stock.vFieldValue);
    emit layoutChanged();
}

// The order given here is the order in which strategyColor(), strategyText() and sort() look up
// values by position.
void MasterStrategyModel::setExtraFieldData(const QList<FieldAttr> &attributes)
{
    emit layoutAboutToBeChanged();
    m_extraFieldData = attributes;
    emit layoutChanged();
}

// Rebuilds the entries from the map, one per code and in the map's own order, not the order in
// which they were set.
QList<StraStockData> MasterStrategyModel::getExtraStockData() const
{
    QList<StraStockData> stocks;
    for (auto it = m_extraStockData.constBegin(); it != m_extraStockData.constEnd(); ++it) {
        StraStockData stock;
        stock.sDtSecCode = it.key();
        stock.vFieldValue = it.value();
        stocks.append(stock);
    }
    return stocks;
}

// Drops the rows and the base class's cell data but keeps the strategy attributes and values,
// which clearExtra() removes.
void MasterStrategyModel::clear()
{
    emit layoutAboutToBeChanged();
    m_stockList.clear();
    clearCellData();
    // No row is left: the indexes views keep point nowhere after the change.
    const QModelIndexList kept = persistentIndexList();
    // The replacement list must be as long as the kept one. A vector of that size is filled with
    // default, invalid indexes, so a selection or current cell cannot go on pointing at a removed
    // row.
    changePersistentIndexList(kept, QVector<QModelIndex>(kept.size()).toList());
    emit layoutChanged();
}

// The rows stay; until new data arrives their strategy cells show an empty text, as no stock has
// values.
void MasterStrategyModel::clearExtra()
{
    emit layoutAboutToBeChanged();
    m_extraFieldData.clear();
    m_extraStockData.clear();
    emit layoutChanged();
}

} // namespace Viroz

#include "moc_masterstrategymodel.cpp"
