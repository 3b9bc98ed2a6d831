#pragma once

#include <QRectF>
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
    // The cells of a research report's columns in a row of the given width, tops at 0: title,
    // source and author in the wide layout's thirds, each clear of the next and of the date,
    // which starts 85 pixels from the right end. Where the row is narrow the title gives way
    // first; the source and the author keep the room of their usual texts.
    struct ReportCells
    {
        QRectF title;
        QRectF source;
        QRectF author;
        QRectF date;
    };
    static ReportCells reportCells(qreal width);
    // The kind's mark before a title: "【新闻】", "【公告】", "【研报】" or none.
    static QString kindPrefix(int infoType);
};

} // namespace Viroz
