#include "model/rdquotedata.h"

#include "cache/cachemanager.h"
#include "model/displayrules.h"
#include "model/stockfield.h"
#include "widgets/listformat.h"

#include <QColor>

namespace Viroz {

RDQuoteData::RDQuoteData(QObject *parent)
    : SimpleStockModel(parent)
{ }

int RDQuoteData::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

void RDQuoteData::clear()
{
    emit layoutAboutToBeChanged();
    rows.clear();
    clearCellData();
    // No row is left: the indexes views keep point nowhere after the change.
    const QModelIndexList kept = persistentIndexList();
    changePersistentIndexList(kept, QVector<QModelIndex>(kept.size()).toList());
    emit layoutChanged();
    codeRows.clear();
}

void RDQuoteData::replaceRows(const QList<RDQuoteSortDescModel> &newRows)
{
    emit layoutAboutToBeChanged();
    QHash<QString, int> newCodeRows;
    newCodeRows.reserve(newRows.size());
    for (int i = 0; i < newRows.size(); ++i)
        newCodeRows.insert(newRows.at(i).dtSecCode, i);
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (const QModelIndex &index : kept) {
        const int row = index.row() < rows.size()
            ? newCodeRows.value(rows.at(index.row()).dtSecCode, -1)
            : -1;
        moved.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    rows = newRows;
    clearCellData();
    changePersistentIndexList(kept, moved);
    codeRows = newCodeRows;
    emit layoutChanged();
}

void RDQuoteData::saveMapper()
{
    codeRows.clear();
    codeRows.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        codeRows.insert(rows.at(i).dtSecCode, i); // a later row of the same code wins
}

int RDQuoteData::getRowByCode(const QString &code) const
{
    return codeRows.value(code, -1);
}

// A row without a price (nothing has traded yet) stands at no limit.
bool RDQuoteData::atLimitUp(const RDQuoteSortDescModel &row) const
{
    return row.limitUp != 0 && row.now != 0 && row.now >= row.limitUp;
}

bool RDQuoteData::atLimitDown(const RDQuoteSortDescModel &row) const
{
    return row.limitDown != 0 && row.now != 0 && row.now <= row.limitDown;
}

QVariant RDQuoteData::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const QVariant value = shown(rows.at(index.row()), getColumnField(index.column()), role);
    return value.isValid() ? value : SimpleStockModel::data(index, role);
}

void RDQuoteData::rowUpdated(int row, const RDQuoteSortDescModel &before)
{
    if (row < 0 || row >= rows.size())
        return;
    const RDQuoteSortDescModel &after = rows.at(row);
    const int columns = columnCount();
    int first = -1;
    for (int column = 0; column <= columns; ++column) {
        bool changed = false;
        if (column < columns) {
            const int field = getColumnField(column);
            for (const int role :
                { int(Qt::DisplayRole), int(Qt::ForegroundRole), Qt::UserRole + 1 }) {
                if (shown(before, field, role) != shown(after, field, role)) {
                    changed = true;
                    break;
                }
            }
        }
        if (changed && first < 0) {
            first = column;
        } else if (!changed && first >= 0) {
            emit dataChanged(index(row, first), index(row, column - 1));
            first = -1;
        }
    }
}

namespace {

QVariant figure(const QString &text)
{
    return text.isEmpty() ? TEXT_MISSING : text;
}

} // namespace

QVariant RDQuoteData::shown(const RDQuoteSortDescModel &row, int field, int role) const
{
    const CacheManager *cache = CacheManager::instance();

    switch (role) {
    case Qt::DisplayRole:
        // A row whose figures have never come (listed from the stored codes while the server is
        // out of reach) reads "--", as a figure not known yet does everywhere.
        switch (field) {
        case StockFieldName:
            return row.name;
        case StockFieldCode:
            return row.dtSecCode;
        case StockFieldNetVolume:
            return figure(row.netVolumeText);
        case StockFieldNetMoney:
            return figure(row.netMoneyText);
        case StockFieldChange:
            return figure(row.chgText);
        case StockFieldNow:
            return figure(row.nowText);
        case StockFieldDay5Change:
            return figure(row.day5ChgText);
        case StockFieldDay10Change:
            return figure(row.day10ChgText);
        case StockFieldDay20Change:
            return figure(row.day20ChgText);
        case StockFieldVolume:
            return figure(row.volumeText);
        case StockFieldCurVolume:
            // "--" before the first trade, as in every other list.
            return ListFormat::formatAmountZeroAsDash(double(row.curVolume));
        case StockFieldAmount:
            return figure(row.amountText);
        case StockFieldCircValue:
            return figure(row.circValueText);
        case StockFieldTotalValue:
            return figure(row.totalValueText);
        case StockFieldAmountRatio:
            return figure(row.amountRatioText);
        case StockFieldShortTrend:
            return QVariant::fromValue(row.shortTrendTag);
        case StockFieldLongTrend:
            return QVariant::fromValue(row.longTrendTag);
        case StockFieldSpeed:
        case StockFieldSpeed2:
            return figure(row.speedText);
        case StockFieldLimitUpCount:
            return row.limitUpCount;
        case StockFieldTurnover:
            return figure(row.turnoverText);
        case StockFieldSignal:
            return QVariant::fromValue(row.signalTag);
        case StockFieldChangeValue:
            return figure(row.chgValueText);
        case StockFieldTurnoverZ:
            return figure(row.turnoverZText);
        case StockFieldVolumeRatio:
            return figure(row.volumeRatioText);
        case StockFieldAmplitude:
            return figure(row.amplitudeText);
        case StockFieldCircValueZ:
            return figure(row.circValueZText);
        case StockFieldSealAmount:
            return figure(row.sealAmountText);
        case StockFieldSealVolumeRatio:
            return figure(row.sealVolumeRatioText);
        case StockFieldSealRatio:
            return figure(row.sealRatioText);
        default:
            return QVariant();
        }
    case Qt::ForegroundRole:
        switch (field) {
        case StockFieldName:
            return QColor(cache->orangeTextColor);
        case StockFieldNetVolume:
        case StockFieldNetMoney:
        case StockFieldDay5Change:
        case StockFieldDay10Change:
        case StockFieldDay20Change:
        case StockFieldSpeed:
        case StockFieldChangeValue:
        case StockFieldSpeed2:
            return QColor(
                DisplayRules::textSignColor(shown(row, field, Qt::DisplayRole).toString()));
        case StockFieldChange:
            if (highlightLimit && (atLimitUp(row) || atLimitDown(row)))
                return QColor(COLOR_TEXT);
            return QColor(
                DisplayRules::textSignColor(shown(row, field, Qt::DisplayRole).toString()));
        case StockFieldNow:
            return QColor(ListFormat::priceColor(row.now, row.preClose));
        default:
            return QColor(COLOR_TEXT);
        }
    case Qt::UserRole + 1:
        if (field != StockFieldChange)
            return QVariant();
        if (highlightLimit && atLimitUp(row))
            return QColor(cache->upColor);
        if (highlightLimit && atLimitDown(row))
            return QColor(cache->downColor);
        return QColor(cache->backgroundColor);
    default:
        return QVariant();
    }
}

} // namespace Viroz

#include "moc_rdquotedata.cpp"
