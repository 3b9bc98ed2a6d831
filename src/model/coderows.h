#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>

namespace Viroz {

// The first row of each code of a table model's rows, so a pushed quote finds its row without
// walking every row. The model's own signals mark it stale (owners reload rows inside layout
// signals, sorts and insertions announce themselves) and the next lookup rebuilds it once;
// a changed row count or a row that no longer holds its code rebuilds it too, so rows filled
// before any view was attached are found as well.
template<typename Row>
class CodeRows
{
public:
    CodeRows(QAbstractItemModel *model, const QList<Row> &rows, QString Row::*field)
        : m_rows(rows)
        , m_field(field)
    {
        const auto stale = [this] { m_stale = true; };
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, stale);
        QObject::connect(model, &QAbstractItemModel::modelReset, model, stale);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, stale);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, stale);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, stale);
    }
    CodeRows(const CodeRows &) = delete;
    CodeRows &operator=(const CodeRows &) = delete;

    // The first row holding code; -1 when none does.
    int row(const QString &code) const
    {
        if (m_stale || m_builtFor != m_rows.size())
            rebuild();
        const auto found = m_index.constFind(code);
        if (found == m_index.constEnd())
            return -1;
        if (found.value() < m_rows.size() && m_rows.at(found.value()).*m_field == code)
            return found.value();
        rebuild();
        return m_index.value(code, -1);
    }

    // As findRow: hintRow first, -1 at once for a hint at or beyond the rows; then the map.
    int find(const QString &code, int hintRow) const
    {
        if (hintRow >= m_rows.size())
            return -1;
        if (hintRow >= 0 && m_rows.at(hintRow).*m_field == code)
            return hintRow;
        return row(code);
    }

private:
    void rebuild() const
    {
        m_index.clear();
        m_index.reserve(m_rows.size());
        // From the last row up, so the first row of a repeated code is the one kept.
        for (int i = m_rows.size() - 1; i >= 0; --i)
            m_index.insert(m_rows.at(i).*m_field, i);
        m_builtFor = m_rows.size();
        m_stale = false;
    }

    const QList<Row> &m_rows;
    QString Row::*m_field;
    mutable QHash<QString, int> m_index;
    mutable int m_builtFor = -1;
    mutable bool m_stale = true;
};

} // namespace Viroz
