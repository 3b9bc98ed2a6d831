#pragma once

#include <QListView>

namespace Viroz {

// One paged list of the information panel. Scrolling to its end asks for the next page
// (pageDown with the list's type) while the pages so far came full; a short page ends the
// paging. Keys do nothing here.
class InfoListView : public QListView
{
    Q_OBJECT

public:
    explicit InfoListView(QWidget *parent = nullptr);

    // Back to the first page: the next reply with rows replaces the content.
    void clearData();
    // A reply with rows rows came in for this list.
    void pageArrived(int rows);
    // The page last asked for could not be fetched: the next scroll to the end asks again.
    void pageFailed();

    int getRequestCounts() const { return requestCounts; }
    int getCurrentPage() const { return currentPage; }

    int topRow = 0;
    int rowsPerView = 0;
    // Rows per page, as the panel asks for them.
    int requestCounts = 30;
    // Pages asked for beyond the first; 0 means the next reply starts a new list.
    int currentPage = 0;
    int listType = 0;
    // The last page came short: no further page exists.
    bool lastPageShort = false;

signals:
    void pageDown(int32_t listType);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
};

} // namespace Viroz
