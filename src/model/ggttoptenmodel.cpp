/*
 * Answers a view's questions about the deals table from the rows list. data() turns the column
 * into a field id through the base class, then picks a colour or a text by that id, and passes the
 * remaining roles and unlisted text fields to SimpleStockModel. Texts are built anew on request,
 * so a changed row shows once the view asks again.
 */
#include "model/ggttoptenmodel.h"

#include "cache/cachemanager.h"
#include "model/connecttablecells.h"
#include "model/displayrules.h"

namespace Viroz {

GgtTopTenModel::GgtTopTenModel(QObject *parent)
    : SimpleStockModel(parent)
{ }

GgtTopTenModel::~GgtTopTenModel() = default;

int GgtTopTenModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

void GgtTopTenModel::clear()
{
    rows.clear();
}

void GgtTopTenModel::replaceRows(QList<GgtTopTenItem> incoming)
{
    SimpleStockModel::replaceRows(rows, std::move(incoming));
}

// The multiplier brings both kinds of ratio to percent: chgRate 1.5 with 1 gives "1.50 %",
// positionInARate 0.0523 with 100 gives "5.23 %".
QString GgtTopTenModel::floatToStr_(float x, int multiplier) const
{
    return DisplayRules::f2(float(multiplier) * x) + QStringLiteral(" %");
}

QString GgtTopTenModel::floatToManay(float x) const
{
    return ConnectTableCells::magnitudeText(x);
}

QString GgtTopTenModel::intToManay(long long v) const
{
    // Zero is written here because magnitudeText would give "0.00"; 15000 gives "1.50万".
    if (v == 0)
        return QStringLiteral("0");
    return ConnectTableCells::magnitudeText(v);
}

QColor GgtTopTenModel::getColor(float x) const
{
    return ConnectTableCells::signColor(x);
}

QVariant GgtTopTenModel::data(const QModelIndex &index, int role) const
{
    // Rows can vanish without a signal through clear(), so a view may still ask for a row that is
    // gone.
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const GgtTopTenItem &row = rows.at(index.row());
    const int field = getColumnField(index.column());

    if (role == Qt::ForegroundRole) {
        const CacheManager *cache = CacheManager::instance();
        switch (field) {
        case 2:
            return QColor(cache->orangeTextColor);
        case 4:
            return QColor(cache->downColor);
        case 5:
            return QColor(cache->upColor);
        case 7:
            return getColor(row.jMoney);
        case 8:
        // Price and change both take the sign of chgRate, so the two cells of a row share one
        // colour.
        case 9:
            return getColor(row.chgRate);
        default:
            return QColor(COLOR_TEXT);
        }
    }
    if (role == Qt::DisplayRole) {
        switch (field) {
        case 1:
            return row.secCode;
        case 2:
            return row.secName;
        case 3:
            return row.extraText;
        case 4:
            return floatToManay(row.sellMoney);
        case 5:
            return floatToManay(row.buyMoney);
        case 6:
            return floatToManay(row.allMoney);
        case 7:
            return floatToManay(row.jMoney);
        case 8:
            return DisplayRules::f2(row.nowPrice);
        case 9:
            return floatToStr_(row.chgRate, 1);
        case 11:
            return intToManay(row.position);
        case 12:
            return floatToStr_(row.positionInARate, 100);
        default:
            return SimpleStockModel::data(index, role);
        }
    }
    return SimpleStockModel::data(index, role);
}

} // namespace Viroz

#include "moc_ggttoptenmodel.cpp"
