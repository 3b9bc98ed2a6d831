#pragma once

#include "widgets/simplemodel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <vector>

namespace Viroz {

// The read-only model of the small fixed lists. Each column shows one field of the row chosen
// by a field id; a row's display cells are built once, when it is added, and handed to the cell
// painter under Qt::UserRole. The model answers no display role.
class SimpleItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SimpleItemModel(QObject *parent = nullptr);
    ~SimpleItemModel() override;

    void setColumnCount(int count);
    void setFieldList(std::vector<int> fields);
    void setTitleList(const QStringList &titles);
    std::vector<int> fieldList() const { return m_fields; }

    // Appends the row, takes it over and builds its cells.
    void addItem(SimpleModel *row);
    // Builds every row's cells again from the figures it holds: after a skin switch, in the new
    // skin's colours, without asking for the rows again.
    void rebuildCells();
    void clearModel();
    void beginUpdate();
    void endUpdate();
    const QList<SimpleModel *> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cell a field id gives for a row; `position` is the row's 1-based place.
    static SimpleItemData buildCell(const SimpleModel &row, int field, int position);

private:
    QList<SimpleModel *> m_rows;
    int m_columnCount = 0;
    std::vector<int> m_fields;
    QStringList m_titles;
};

} // namespace Viroz
