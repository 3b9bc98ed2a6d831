#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>

namespace Viroz {

// The header data store of the quote tables: section titles, per-section role values (font 6,
// placement 7, background 8, title colour 9, pages' own values from 259 up), the header-wide
// border colour (257) and border mask (258) on section 0, and the small icons of each section.
// One row; one column per title.
class SimpleStockHeaderModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { BorderColorRole = Qt::UserRole + 1, BorderMaskRole = Qt::UserRole + 2 };

    explicit SimpleStockHeaderModel(QObject *parent = nullptr);
    ~SimpleStockHeaderModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
        int role = Qt::EditRole) override;

    QStringList titles() const { return m_titles; }
    // Replaces the titles; the icon maps follow the title count (kept for the sections that
    // remain, empty for new ones).
    void setTitles(const QStringList &titles);

    // Icons of a section, keyed "x,y,direction"; empty outside the titles.
    QMap<QString, QImage> images(int section) const { return m_images.value(section); }
    void setImage(int section, const QString &key, const QImage &image);
    void clearImages(int section);

private:
    QStringList m_titles;
    QMap<int, QMap<int, QVariant>> m_headerData;
    QList<QMap<QString, QImage>> m_images;
};

} // namespace Viroz
