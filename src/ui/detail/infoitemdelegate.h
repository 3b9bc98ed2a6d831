#pragma once

#include <QStyledItemDelegate>

namespace Viroz {

// Paints a row of the information panel's lists from its InfoData: a research report as title,
// source and author in three columns, anything else as its kind and title; the date at the
// right end. Rows are 25 pixels high.
class InfoItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 25;

    explicit InfoItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The title as the report column shows it: its first 35 characters and "..." when it is
    // wider than 400 pixels in the row font.
    static QString reportTitle(const QString &title);
    // The kind's mark before a title: "【新闻】", "【公告】", "【研报】" or none.
    static QString kindPrefix(int infoType);
};

} // namespace Viroz
