/*
 * Keeps the titles, role values and icons of a header and offers them both as header data and as
 * the cells of one row. data() and setData() pass on to headerData() and setHeaderData(), so both
 * ways reach one store. Only setTitles changes the number of columns, and it keeps m_images as
 * long as m_titles; the role values sit in a map of their own and outlast a change of titles.
 */
#include "widgets/simplestockheadermodel.h"

#include <QColor>
#include <QFont>

namespace Viroz {

SimpleStockHeaderModel::SimpleStockHeaderModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

SimpleStockHeaderModel::~SimpleStockHeaderModel() = default;

int SimpleStockHeaderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

int SimpleStockHeaderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant SimpleStockHeaderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() != 0)
        return QVariant();
    return headerData(index.column(), Qt::Horizontal, role);
}

bool SimpleStockHeaderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() != 0)
        return false;
    return setHeaderData(index.column(), Qt::Horizontal, value, role);
}

QVariant SimpleStockHeaderModel::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Titles are read from m_titles alone, and a section outside it gives an empty string.
        if (role == Qt::DisplayRole)
            return m_titles.value(section);
        return m_headerData.value(section).value(role);
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return section + 1;
    case Qt::ForegroundRole:
        return QColor(QStringLiteral("#d3d8df"));
    case Qt::BackgroundRole:
        return QColor(QStringLiteral("#000000"));
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(13);
        return font;
    }
    default:
        return m_headerData.value(section).value(role);
    }
}

bool SimpleStockHeaderModel::setHeaderData(
    int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal)
        return false;
    // Stored even for a section without a title, so header-wide values can be put on section 0
    // before any titles exist; only dataChanged needs a real column.
    m_headerData[section][role] = value;
    if (section >= 0 && section < m_titles.size()) {
        const QModelIndex cell = index(0, section);
        emit dataChanged(cell, cell);
    }
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void SimpleStockHeaderModel::setTitles(const QStringList &titles)
{
    const int oldCount = m_titles.size();
    const int newCount = titles.size();
    // columnCount() reads m_titles, so the swap must happen between the begin and end calls. Going
    // from 5 titles to 3 removes columns 3 to 4; from 3 to 5 inserts the same two.
    if (newCount < oldCount) {
        beginRemoveColumns(QModelIndex(), newCount, oldCount - 1);
        m_titles = titles;
        m_images = m_images.mid(0, newCount);
        endRemoveColumns();
    } else if (newCount > oldCount) {
        beginInsertColumns(QModelIndex(), oldCount, newCount - 1);
        m_titles = titles;
        while (m_images.size() < newCount)
            m_images.append(QMap<QString, QImage>());
        endInsertColumns();
    } else {
        m_titles = titles;
    }
    // The insert and remove signals cover only the tail, while the titles that stay may read
    // differently too.
    if (newCount > 0)
        emit dataChanged(index(0, 0), index(0, newCount - 1));
}

void SimpleStockHeaderModel::setImage(int section, const QString &key, const QImage &image)
{
    if (section < 0 || section >= m_images.size())
        return;
    // Sends no signal, so a view showing the icons has to be repainted by the caller.
    m_images[section].insert(key, image);
}

void SimpleStockHeaderModel::clearImages(int section)
{
    if (section < 0 || section >= m_images.size())
        return;
    m_images[section].clear();
}

} // namespace Viroz

#include "moc_simplestockheadermodel.cpp"
