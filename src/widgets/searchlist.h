#pragma once

#include <QListView>

namespace Viroz {

// The row list of a code-search pop-up. The owner sets the number of rows it fills; the arrow
// slots stop at the first and at that last row.
class SearchList : public QListView
{
    Q_OBJECT

public:
    explicit SearchList(QWidget *parent = nullptr);

    void setRowCount(int rows);
    int rowCount() const { return m_rowCount; }

public slots:
    void keyDown();
    void keyUp();
    // Emits selectStock with the current row, when there is one.
    void selected();

signals:
    void selectStock(int row);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveTo(int row);

    int m_rowCount = 0;
};

} // namespace Viroz
