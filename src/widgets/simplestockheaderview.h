#pragma once

#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector3D>

namespace Viroz {

class SimpleStockHeaderModel;

// The column header of the quote tables. It paints every section itself from its header data
// store (background, border lines, title placed by alignment or pixel offset, small icons such
// as sort arrows) and reports the pointer entering and leaving sections and icons.
class SimpleStockHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    // The edge an offset is measured from.
    enum OFFSET_DIRECTION { OFFSET_LEFT = 0, OFFSET_RIGHT = 1 };

    explicit SimpleStockHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~SimpleStockHeaderView() override;

    // The store shared with another header (the frozen overlay's). A header already showing a
    // table's model keeps that model for its sections and only reads the store.
    void setModel(SimpleStockHeaderModel *model);
    SimpleStockHeaderModel *headerModel() const { return m_model; }
    using QHeaderView::setModel;

    void setTitle(const QStringList &titles);
    QStringList title() const;
    int columnCount() const;

    void setFontColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setFont(const QFont &font);
    QColor fontColor(int section) const;
    QColor backgroudColor(int section) const;

    void setBorderColor(const QColor &color);
    // Kept for the dashboard tiles, which pass colour names; a name changes nothing.
    void setBorderColor(const QString &color);
    QColor borderColor() const;
    void showBorder(bool show);
    void showBorder(bool first, bool second, bool third, bool fourth);

    void setOffset(int section, Qt::Alignment alignment);
    void setOffset(int section, int x, int y, OFFSET_DIRECTION direction);
    QVector3D offset(int section) const;

    void addImage(int section, const QImage &image, int x, int y, OFFSET_DIRECTION direction);
    void clearImage(int section);
    void clearImage();

    int getAdjustWidth(int section) const;
    // The width of the section's title in the face it is painted in: a column that is to show
    // it whole needs this and its offset.
    int titleWidth(int section) const;
    virtual int sectionSize(int logicalIndex) const;

signals:
    void sectionHoverEnter(int section);
    void sectionHoverLeave(int section);
    void imageHoverEnter(int section, QImage image, QPoint point);
    void imageHoverLeave(int section, QImage image, QPoint point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct ImageRect
    {
        QRect rect;
        QImage image;
        bool hovered = false;
        int section = -1;
        QPoint point;
    };

    QVariant value(int section, int role) const;
    // The face the section's title is painted in.
    QFont titleFont(int section) const;
    void store(int section, int role, const QVariant &value);
    void clearImageRects();

    SimpleStockHeaderModel *m_model = nullptr;
    QList<ImageRect *> m_imageRects;
};

} // namespace Viroz
