#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>

#include <utility>

class QTimer;

namespace Viroz {

// The item model base of every quote table. Next to the rows its subclasses supply it keeps the
// columns' field ids, a free store of role values per cell, the flashing cells with their
// countdown, the border style read by the cell painters, the map between strategy-service and
// local field ids, the row header's data, and forwards column-header requests to the header
// data store of the table that shows it.
class SimpleStockModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct FlushCell
    {
        QColor color;
        int remaining = 0; // milliseconds
    };

    explicit SimpleStockModel(QObject *parent = nullptr);
    ~SimpleStockModel() override;

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
        int role = Qt::EditRole) override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override;

    // Emits layoutChanged so that views repaint every cell; pages call it after changing rows
    // in place.
    virtual void update();
    // Announces a row changed in place, such as by a pushed quote, as one range over its
    // columns; the quote tables (RowRepaintTableView) repaint that row's cells alone.
    void rowChanged(int row);
    virtual int sortOrder();
    virtual int sortColumn();
    virtual int findStockByCode(QString code, int hintRow);
    virtual int findStockByName(QString name, int hintRow);
    // The server sort field of a column's field, -1 when the server cannot sort by it.
    virtual int getDescSortField(int column);
    virtual int getColumnField(int column) const;
    virtual void beginResetModel();
    virtual void endResetModel();

    void setColumnCount(int count);
    void bindField(int column, int field);
    void bindFields(QList<int> fields);
    // Whether a local field id and a strategy-service field id name the same quantity.
    bool serverFieldMapper(int field, int serverField);

    // Starts or restarts the flash of one cell for time milliseconds.
    void setFlush(int row, int column, QColor color, int time);
    QColor flushIndex(QModelIndex index, bool *flushing) const;
    bool isFlushTimerActive() const;

    // The grid style of the cell painters (SimpleStockTable::BORDER).
    int border() const { return m_border; }
    void setBorder(int border) { m_border = border; }

signals:
    void onModelAboutToBeReset();
    void onModelReset();

public slots:
    void onFlush();

protected:
    // Empties the free store of role values; the subclasses' clear() calls it.
    void clearCellData() { m_cellData.clear(); }

    // Puts incoming in the place of held, announcing removed, changed and added rows so that
    // views keep their scroll position and selection row.
    template<typename Rows>
    void replaceRows(Rows &held, Rows incoming)
    {
        const int old = int(held.size());
        const int now = int(incoming.size());
        if (now < old) {
            beginRemoveRows(QModelIndex(), now, old - 1);
            held.erase(held.begin() + now, held.end());
            endRemoveRows();
        }
        const int kept = now < old ? now : old;
        for (int i = 0; i < kept; ++i)
            held[i] = std::move(incoming[i]);
        if (kept > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
        if (now > old) {
            beginInsertRows(QModelIndex(), old, now - 1);
            for (int i = old; i < now; ++i)
                held.append(std::move(incoming[i]));
            endInsertRows();
        }
    }

private:
    QModelIndex key(int row, int column) const;

    // Hashed: a cell's values are found in constant time whatever the table's size.
    QHash<QModelIndex, QMap<int, QVariant>> m_cellData;
    int m_columnCount = 0;
    QList<int> m_columnFields;
    QMap<int, int> m_fieldMap;
    QTimer *m_flushTimer = nullptr;
    int m_flushInterval = 100;
    int m_border = 1;
    QMap<QModelIndex, FlushCell> m_flushCells;
};

} // namespace Viroz
