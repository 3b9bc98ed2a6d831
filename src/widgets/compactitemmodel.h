#pragma once

#include "widgets/compactmodel.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace Viroz {

// The model of the compact quote list: rows whose display cells are built once per field id,
// updated in place by pushed quotes with a one-second flash of the price cell.
class CompactItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CompactItemModel(QObject *parent = nullptr);
    ~CompactItemModel() override;

    void addItem(CompactModel *row);
    // Starts a refill; with clear the rows are deleted first.
    void beginUpdate(bool clear);
    void endUpdate();
    void setColumnCount(int count);
    void setFieldList(std::vector<int> fields);
    void setTitleList(const QStringList &titles);
    std::vector<int> getFieldList() const { return m_fields; }
    const QList<CompactModel *> &getDataList() const { return m_rows; }

    // Takes a push's figures into the row of the same code; a flashing push is cleared again
    // one second later.
    void refreshModel(const CompactModel &update);
    int pendingFlashes() const { return m_pending.size(); }

    static CompactItemData buildCell(const CompactModel &row, int field);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void clearColor();

private:
    int rowOf(const QString &secCode) const;
    void rebuild(CompactModel *row);
    void announceRow(int row);

    QList<CompactModel *> m_rows;
    int m_columnCount = 0;
    std::vector<int> m_fields;
    QStringList m_titles;
    // Codes of the flashing pushes, oldest first.
    QList<QString> m_pending;
};

} // namespace Viroz
