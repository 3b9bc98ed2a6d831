#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace Viroz {

// Paints one department row (60 px): the name, the bought and sold amounts, the net amount and
// the department's share of the listing's turnover under the amount of its side. The columns
// follow the row width given with the rows, not the width of the moment.
class LHBDepartmentItemDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kRowHeight = 60;

    explicit LHBDepartmentItemDelegate(bool buySide, QObject *parent = nullptr);

    void setRowWidth(int width) { m_rowWidth = width; }
    int rowWidth() const { return m_rowWidth; }
    bool isBuySide() const { return m_buySide; }

    // A name is shown in this many lines at most.
    static constexpr int kNameLines = 2;
    // name broken into lines of width in font: at most kNameLines, the last ending in "…" when
    // the name runs on.
    static QStringList nameLines(const QString &name, const QFont &font, int width);
    // "(占成交比x.xx%)" of amount in total; a turnover of 0 has no share to show.
    static QString shareText(double amount, double total);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_rowWidth = 0;
    bool m_buySide = true;
};

} // namespace Viroz
