#pragma once

#include "domain/strategydetail.h"
#include "model/customsigcaopanmetatype.h"
#include "model/modelinternalrdquotesortdesc.h"
#include "widgets/simplestockmodel.h"

#include <QList>
#include <QMap>

namespace Viroz {

// The stock table of a strategy pool: fixed quote columns (name, code, changes, price, volume,
// amount, values) and the strategy's own columns, whose definitions and per-stock values come
// with the pool reply. Column 0 is bound to the name, column 1 to the code, columns 2 .. n + 1 to
// the n strategy fields in the order of their definitions.
class MasterStrategyModel : public SimpleStockModel
{
    Q_OBJECT

public:
    using Row = ModelInternal::RDQuoteSortDesc;

    explicit MasterStrategyModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Orders the rows by a field id (not a column): strategy fields 0 to 998 by their values,
    // fixed fields 1001 to 1016 by the quote row. Any id is remembered with the order.
    void sort(int field, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortOrder() override;
    int findStockByCode(QString code, int hintRow) override;
    int findStockByName(QString name, int hintRow) override;

    void insertItem(int position, Row &row);
    void appendItem(Row &row);
    void insertExtraFieldItem(int position, const FieldAttr &attribute);
    void appendExtraFieldItem(const FieldAttr &attribute);
    // Stores the stock's values under its code, replacing earlier ones; position is not used.
    void insertExtraStockItem(int position, const StraStockData &stock);
    void appendExtraStockItem(const StraStockData &stock);
    void setExtraStockData(const QList<StraStockData> &stocks);
    void setExtraFieldData(const QList<FieldAttr> &attributes);
    // One stock per code, in code order.
    QList<StraStockData> getExtraStockData() const;
    // Removes the rows and the cells' stored values; definitions and values stay.
    void clear();
    void clearExtra();

    // The page resizes the rows and assigns them directly, inside layout signals.
    QList<Row> m_stockList;
    QList<FieldAttr> m_extraFieldData;
    QMap<QString, QList<StrategyFieldValue>> m_extraStockData;
    int m_sortField = 1006;
    int m_sortOrder = Qt::DescendingOrder;

private:
    // The value of a stock for field at the attribute position; null when the stock has no
    // values or its list is too short.
    const StrategyFieldValue *valueAt(const Row &row, int position) const;
    QVariant strategyText(const Row &row, int field, int position) const;
    QVariant strategyColor(const Row &row, int position) const;

    void _dynamicSort(QList<Row> &work, int lo, int hi, int field, int order, int position);
    void _mergeSort(QList<Row> &work, int lo, int mid, int hi, int field, int order, int position);
    bool _compareDynamicItem(const Row &a, const Row &b, int field, int position) const;
    bool _equalDynamicItem(const Row &a, const Row &b, int field, int position) const;
};

} // namespace Viroz
