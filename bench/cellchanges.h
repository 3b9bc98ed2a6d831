#pragma once

// The cells that tables' models announce as changed, counted. A round of pushes is meant to change
// what a table shows: one that changes no cell costs the table nothing, and a figure timed or
// counted over such rounds is not the push's. A benchmark reads the count before a round and asks
// after it whether the round changed a cell; a run with a round that did not is an error.
//
// A dataChanged counts its cells, unless it names only roles left out (a flash's background: a
// cell that flashed shows no new figure). New rows count their cells, and so does a reset or a new
// layout, every cell of the model: it tells the views that anything may have changed.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QObject>
#include <QVector>

#include <algorithm>
#include <initializer_list>

class CellChanges
{
public:
    // Counts the announcements of the models that name one of roles, or no role; every one where
    // roles is empty.
    explicit CellChanges(
        std::initializer_list<const QAbstractItemModel *> models, QVector<int> roles = {})
        : m_roles(std::move(roles))
    {
        for (const QAbstractItemModel *model : models)
            watch(model);
    }
    CellChanges(const CellChanges &) = delete;
    CellChanges &operator=(const CellChanges &) = delete;

    qint64 count() const { return m_cells; }

    // Whether a cell changed since the count was before; if none did, the run is an error.
    bool changedSince(qint64 before, benchmark::State &state) const
    {
        if (m_cells != before)
            return true;
        state.SkipWithError("a round changed no cells");
        return false;
    }

private:
    void watch(const QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                const QVector<int> &named) {
                if (!m_roles.isEmpty() && !named.isEmpty()
                    && std::none_of(named.begin(), named.end(),
                        [this](int role) { return m_roles.contains(role); }))
                    return;
                m_cells += qint64(bottomRight.row() - topLeft.row() + 1)
                    * (bottomRight.column() - topLeft.column() + 1);
            });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
            [this, model](const QModelIndex &, int first, int last) {
                m_cells += qint64(last - first + 1) * model->columnCount();
            });
        const auto everyCell
            = [this, model] { m_cells += qint64(model->rowCount()) * model->columnCount(); };
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, everyCell);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_context, everyCell);
    }

    QVector<int> m_roles;
    qint64 m_cells = 0;
    QObject m_context;
};
