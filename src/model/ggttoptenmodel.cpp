#include "model/ggttoptenmodel.h"

#include "cache/cachemanager.h"
#include "model/displayrules.h"

#include <cmath>

namespace Viroz {

namespace {

// The magnitude of v, exact for the most negative value too.
unsigned long long magnitude(long long v)
{
    return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

} // namespace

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

QString GgtTopTenModel::floatToStr_(float x, int multiplier) const
{
    return DisplayRules::f2(float(multiplier) * x) + QLatin1String(" %");
}

QString GgtTopTenModel::floatToManay(float x) const
{
    const float m = std::fabs(x);
    if (m > 10000 && m < 100000000)
        return DisplayRules::f2(x / 10000.f) + QStringLiteral("万");
    if (m >= 100000000)
        return DisplayRules::f2(x / 100000000.f) + QStringLiteral("亿");
    return DisplayRules::f2(x);
}

QString GgtTopTenModel::intToManay(long long v) const
{
    if (v == 0)
        return QStringLiteral("0");
    const unsigned long long m = magnitude(v);
    if (m < 10001)
        return DisplayRules::f2(double(v));
    if (m <= 99999999)
        return DisplayRules::f2(double(v) / 10000.0) + QStringLiteral("万");
    return DisplayRules::f2(double(v) / 100000000.0) + QStringLiteral("亿");
}

QColor GgtTopTenModel::getColor(float x) const
{
    if (x == 0)
        return QColor(COLOR_TEXT);
    const CacheManager *cache = CacheManager::instance();
    return QColor(x < 0 ? cache->downColor : cache->upColor);
}

QVariant GgtTopTenModel::data(const QModelIndex &index, int role) const
{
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
