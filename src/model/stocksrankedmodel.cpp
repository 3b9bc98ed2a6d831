/*
 * Turns the rows of a holdings ranking into cell texts and text colours. data() finds the row by
 * position and the field id by column, then answers the foreground and display roles through one
 * switch each; other roles and unknown display fields go to the base model. The small formatting
 * methods decide when a number becomes "--" or "∞". Since rows is public and changed from outside,
 * data() checks the row number on each call.
 */
#include "model/stocksrankedmodel.h"

#include "cache/cachemanager.h"
#include "model/connecttablecells.h"
#include "model/displayrules.h"

#include <QColor>

#include <cmath>
#include <limits>

namespace Viroz {

namespace {

// Takes a fraction: 0.125 becomes "12.50%". Unlike floatToStr_, it has no branch for infinity.
QString percent(float x)
{
    return DisplayRules::f2(x * 100) + QLatin1Char('%');
}

} // namespace

StocksRankedModel::StocksRankedModel(QObject *parent)
    : SimpleStockModel(parent)
{ }

StocksRankedModel::~StocksRankedModel() = default;

int StocksRankedModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

void StocksRankedModel::clear()
{
    // rowCount drops to 0 at once, while a view that has not been told may still ask for old rows;
    // the bounds check in data() answers those with an empty QVariant.
    rows.resize(0);
}

void StocksRankedModel::replaceRows(QVector<HSHKSortDescModel> incoming)
{
    // The qualified name is needed, because this class's one-argument replaceRows hides the base
    // helper it calls. The helper is given rows to work on, as the vector lives in this class.
    SimpleStockModel::replaceRows(rows, std::move(incoming));
}

QString StocksRankedModel::floatToStr_(float x, int multiplier) const
{
    const float p = float(multiplier) * x;
    // Tests the product, so a finite x that overflows float when multiplied also shows "∞". NaN
    // compares false and goes on to f2. For an ordinary value, 0.5 with multiplier 100 gives
    // "50.00 %".
    if (p >= std::numeric_limits<float>::infinity())
        return QStringLiteral("∞");
    return DisplayRules::f2(p) + QStringLiteral(" %");
}

QString StocksRankedModel::floatToManay(float x) const
{
    if (DisplayRules::isMissing(x))
        return TEXT_MISSING;
    return ConnectTableCells::magnitudeText(x);
}

QString StocksRankedModel::intToManay(long long v) const
{
    if (v == 0)
        return TEXT_MISSING;
    return ConnectTableCells::magnitudeText(v);
}

QVariant StocksRankedModel::data(const QModelIndex &index, int role) const
{
    using DisplayRules::f2;
    // A valid index has no negative row, so only the upper bound needs checking before rows.at().
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const HSHKSortDescModel &row = rows.at(index.row());
    const int field = getColumnField(index.column());

    if (role == Qt::ForegroundRole) {
        switch (field) {
        case 1:
            return QColor(CacheManager::instance()->orangeTextColor);
        // The price takes its colour from the change, not from its own value, so the two cells of
        // a row match.
        case 2:
        case 3:
            // An unknown change (no previous close to measure it against, or no price yet) is
            // neutral.
            if (std::isnan(row.quoteChange) || DisplayRules::isMissing(row.now))
                return QColor(COLOR_TEXT);
            return ConnectTableCells::signColor(row.quoteChange);
        case 6: {
            // By the cell's own text: the amount without its unit (or last digit).
            const QString text = data(index, Qt::DisplayRole).toString();
            // A text of "-3.20" plus one unit character is read as -3.20 and takes the down
            // colour. toFloat gives 0 for what it can't read, so "--", cut to "-", takes the up
            // colour.
            const float value = text.left(text.size() - 1).toFloat();
            const CacheManager *cache = CacheManager::instance();
            return QColor(value >= 0 ? cache->upColor : cache->downColor);
        }
        case 11:
            return ConnectTableCells::signColor(row.lastIncPositionRatio);
        case 12:
            return ConnectTableCells::signColor(row.day5IncPositionRatio);
        case 13:
            return ConnectTableCells::signColor(row.day20IncPositionRatio);
        case 14:
            return ConnectTableCells::signColor(row.day60IncPositionRatio);
        case 15:
            return ConnectTableCells::signColor(row.yearIncPositionRatio);
        default:
            return QColor(COLOR_TEXT);
        }
    }
    if (role == Qt::DisplayRole) {
        switch (field) {
        case 0:
            // Only the display text loses its first four characters; the row keeps the full code.
            return row.secCode.mid(4);
        case 1:
            return row.secName;
        // Before the day's call auction a stock has no price: no change and no volume ratio.
        case 2:
            // The same test as in the colour branch, so a change shown as "--" is also neutral in
            // colour. Keep the two in step.
            return std::isnan(row.quoteChange) || DisplayRules::isMissing(row.now)
                ? TEXT_MISSING
                : DisplayRules::percentTextZeroFixed(row.quoteChange * 100);
        case 3:
            return DisplayRules::isMissing(row.now) ? TEXT_MISSING : f2(row.now);
        case 4: {
            // Compares the rounded text, not the number, so 0.004 counts as missing as well as 0.
            // A tiny negative value rounds to "-0.00", hence the second comparison.
            const QString text = f2(row.volRatio);
            return text == QLatin1String("0.00") || text == QLatin1String("-0.00") ? TEXT_MISSING
                                                                                   : text;
        }
        case 5:
            return floatToManay(row.amount);
        case 6:
            return floatToManay(row.lastOnlyAmount);
        case 7:
            return intToManay(row.lastOnlyVol);
        case 8:
            return intToManay(row.position);
        case 9:
            // The ratios are stored as fractions, and the 100 makes percentages of them.
            return floatToStr_(row.ratioInCA, 100);
        case 10:
            return percent(row.ratioInALL);
        case 11:
            return floatToStr_(row.lastIncPositionRatio, 100);
        case 12:
            return floatToStr_(row.day5IncPositionRatio, 100);
        case 13:
            return floatToStr_(row.day20IncPositionRatio, 100);
        case 14:
            return floatToStr_(row.day60IncPositionRatio, 100);
        case 15:
            return floatToStr_(row.yearIncPositionRatio, 100);
        case 16:
            return floatToManay(row.holdStockCZ);
        case 17:
            // No test for a missing value here or for fields 19 and 20: a 0 reads "0.00", not
            // "--".
            return f2(row.totalStockCost);
        case 18:
            return floatToStr_(row.profitLossRatio, 100);
        case 19:
            return f2(row.peRatio);
        case 20:
            return f2(row.pbRatio);
        case 21:
            return floatToManay(row.totalMarketCZ);
        case 22:
            return floatToManay(row.circulationCZ);
        default:
            return SimpleStockModel::data(index, role);
        }
    }
    return SimpleStockModel::data(index, role);
}

} // namespace Viroz

#include "moc_stocksrankedmodel.cpp"
