/*
 * Answers a fixed-column ranking table straight from the public rows list. Texts are made in
 * data() on each request, and the colours of the change columns are then taken from those texts,
 * so a change of text format can change a colour. Missing prices and zero volumes are shown as the
 * missing mark, and ordersBy() applies the same two tests to tell whether a column holds anything
 * to rank by.
 */
#include "model/marketanalysisothermodel.h"

#include "cache/cachemanager.h"
#include "model/displayrules.h"
#include "widgets/listformat.h"

#include <QColor>

#include <algorithm>

namespace Viroz {

MarketAnalysisOtherModel::MarketAnalysisOtherModel(QObject *parent)
    : SimpleStockModel(parent)
{
    qRegisterMetaType<LongShortTag>("Viroz::LongShortTag");
}

int MarketAnalysisOtherModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

int MarketAnalysisOtherModel::columnCount(const QModelIndex &parent) const
{
    return SimpleStockModel::columnCount(parent);
}

QVariant MarketAnalysisOtherModel::data(const QModelIndex &index, int role) const
{
    using namespace DisplayRules;
    // Only the row is checked here; a column outside the enum goes to the base class.
    if (index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    const MarketAnalysisOtherDescEx &row = rows.at(index.row());
    // No price before the day's call auction: no price and no change to show.
    const bool priced = !isMissing(row.fNow);

    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case NameColumn:
            return row.sSecName;
        case CodeColumn:
            return row.sDtSecCode;
        case PriceColumn:
            return priced ? f2(row.fNow) : TEXT_MISSING;
        case ChangeColumn:
            // Ratios arrive as fractions: 0.0123 is passed on as 1.23 percent. The 5-, 10- and
            // 20-day changes follow the same rule, and also depend on the row having a price
            // today.
            return changePercentText(priced, row.fChgRatio * 100);
        case ShortTrendColumn:
            // The tag travels as a whole struct rather than as text, and MarketAnalysisPaint takes
            // it out of the variant to draw the icon and number.
            return QVariant::fromValue(row.stShortTrend);
        case LongTrendColumn:
            return QVariant::fromValue(row.stLongTrend);
        case Day5Column:
            return changePercentText(priced, row.fDay5 * 100);
        case Day10Column:
            return changePercentText(priced, row.fDay10 * 100);
        case Day20Column:
            return changePercentText(priced, row.fDay20 * 100);
        // Nothing traded nor matched, as the quote rows tell by the volume: neither figure. The
        // volume is a count of hands, beside an amount in yuan: whole, and named.
        case VolumeColumn:
            return row.iVolumn == 0 ? TEXT_MISSING
                                    : ListFormat::volumeText(row.iVolumn) + QStringLiteral("手");
        case AmountColumn:
            return row.iVolumn == 0 ? TEXT_MISSING : amountText(double(row.fAmount));
        default:
            return SimpleStockModel::data(index, role);
        }
    }

    if (role == Qt::ForegroundRole) {
        // Asks this same method for the display text, so the sign that sets the colour is the one
        // the reader sees, after rounding.
        const QString text = data(index, Qt::DisplayRole).toString();
        const CacheManager *cache = CacheManager::instance();
        switch (index.column()) {
        case NameColumn:
            return QColor(cache->orangeTextColor);
        case CodeColumn:
        case VolumeColumn:
        case AmountColumn:
            return QColor(COLOR_TEXT);
        case PriceColumn: {
            // The price takes the colour of the change.
            const QVariant change = data(index.sibling(index.row(), ChangeColumn), role);
            // The nested call lands in the change branch, which does not come back here, so the
            // recursion ends after one step. An invalid colour is returned if no colour comes
            // back.
            return change.canConvert<QColor>() ? change.value<QColor>() : QColor();
        }
        case ChangeColumn:
        case Day5Column:
        case Day10Column:
        case Day20Column:
            // These texts have no direction and stay neutral; without this test they would take
            // the up colour, as they lack a minus sign.
            if (text.isEmpty() || text == QLatin1String("0.00") || text == QLatin1String("0.00%")
                || text == TEXT_MISSING)
                return QColor(COLOR_TEXT);
            return QColor(text.startsWith(QLatin1Char('-')) ? cache->downColor : cache->upColor);
        default:
            return SimpleStockModel::data(index, role);
        }
    }
    return SimpleStockModel::data(index, role);
}

// The position is brought into 0 … size, so −1 inserts at the top and a too large one appends. The
// row is copied into the list, and views hear of a layout change, not of an inserted row.
void MarketAnalysisOtherModel::insertItem(int position, MarketAnalysisOtherDescEx &row)
{
    emit layoutAboutToBeChanged();
    rows.insert(qBound(0, position, rows.size()), row);
    emit layoutChanged();
}

void MarketAnalysisOtherModel::appendItem(MarketAnalysisOtherDescEx &row)
{
    insertItem(rows.size(), row);
}

int MarketAnalysisOtherModel::findStockByCode(QString code, int hintRow)
{
    return m_codeRows.find(code, hintRow);
}

bool MarketAnalysisOtherModel::ordersBy(int column) const
{
    using DisplayRules::isMissing;
    const auto any
        = [this](auto figure) { return std::any_of(rows.cbegin(), rows.cend(), figure); };
    // Takes the ratio as a member pointer, so one test serves all four change columns. A row
    // without a price does not count even if its ratio is set, since data() shows no change for
    // it.
    const auto change = [any](float MarketAnalysisOtherDescEx::*ratio) {
        return any([ratio](const MarketAnalysisOtherDescEx &row) {
            return !isMissing(row.fNow) && row.*ratio != 0;
        });
    };
    switch (column) {
    case PriceColumn:
        return any([](const MarketAnalysisOtherDescEx &row) { return !isMissing(row.fNow); });
    case ChangeColumn:
        return change(&MarketAnalysisOtherDescEx::fChgRatio);
    case Day5Column:
        return change(&MarketAnalysisOtherDescEx::fDay5);
    case Day10Column:
        return change(&MarketAnalysisOtherDescEx::fDay10);
    case Day20Column:
        return change(&MarketAnalysisOtherDescEx::fDay20);
    case VolumeColumn:
    case AmountColumn:
        return any([](const MarketAnalysisOtherDescEx &row) { return row.iVolumn != 0; });
    default:
        return true;
    }
}

} // namespace Viroz
