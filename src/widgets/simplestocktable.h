#pragma once

#include "widgets/rowrepainttableview.h"

#include <QPair>

class QAbstractButton;
class QMenu;

namespace Viroz {

class SimpleStockHeaderView;

// The table view of the quote lists: a SimpleStockHeaderView as column header, an empty
// SimpleStockModel as first model and a styled context menu that pages fill and show when
// muneRequest arrives. Adds row colours from colour texts, the selected row, the rows on
// screen, flashing one cell and the border style of the cell painters.
class SimpleStockTable : public RowRepaintTableView
{
    Q_OBJECT

public:
    enum BORDER { NO_COLUMN_LINES = 0, COLUMN_LINES = 1 };

    explicit SimpleStockTable(QWidget *parent = nullptr);
    ~SimpleStockTable() override;

    SimpleStockHeaderView *horizontalHeader() const { return m_header; }
    void setTitle(const QStringList &titles);

    void setRowColor(int row, const QColor &color);
    // Accepts "#rrggbb", "rgb(r,g,b)" and "rgba(r,g,b,a)" with a from 0 to 1; any other text
    // changes nothing.
    void setRowColor(int row, const QString &color);
    int selectedRow() const;
    // Selects the row without scrolling sideways.
    void selectRow(int row);
    void flushIndex(int row, int column, QColor color, int time);
    // First row on screen and the row after the last one, (-1, -1) when there are none.
    QPair<int, int> visibileRow() const;
    void openCustonMenu();
    void setBorder(BORDER border);

    virtual QAbstractButton *getCornerButton();
    virtual void setVerticalSectionHeight(int height);

    // Reads a colour text as setRowColor(int, QString) does; false when it has none of the
    // accepted forms.
    static bool parseColorText(const QString &text, QColor *color);

    QMenu *m_menu = nullptr;

signals:
    void muneRequest(const QModelIndex &index);

public slots:
    void onMuneLoaded(QPoint pos);

protected:
    int sizeHintForColumn(int column) const override;
    bool event(QEvent *event) override;

private:
    // Gives the corner button above the row numbers the table's own style sheet, as the table
    // is polished and whenever its style changes. Under a widget with a style sheet of its own
    // (the main window's) the table's rule for QTableCornerButton::section does not reach the
    // button, which showed the style's light face whatever the skin.
    void styleCorner();

    SimpleStockHeaderView *m_header = nullptr;
};

} // namespace Viroz
