#pragma once

#include "network/rollnewsrequest.h"

#include <QListView>
#include <QMetaType>

class QStandardItemModel;
class QTimer;

// One row of the rolling-news list, as its item carries it.
struct RollNewsData
{
    Viroz::RollNews news;
    bool expanded = false;
};
Q_DECLARE_METATYPE(RollNewsData)

namespace Viroz {

class RollNewsItemDelegate;

// The rolling-news list of the home page's information tile: short news items, newest first,
// each opening and closing on a press. Its owner fetches the pages; reaching the bottom asks for
// the next, older page at most once per 500 ms.
class RollNewsView : public QListView
{
    Q_OBJECT

public:
    static constexpr int kNextPageLockMs = 500;
    // The item role that carries each row's RollNewsData.
    static constexpr int kNewsRole = Qt::UserRole + 1;

    explicit RollNewsView(QWidget *parent = nullptr);

    // replace: the news become the list; otherwise only news whose id is not shown are added.
    // Then the list is ordered newest first. An item keeps its open state by its id.
    void setDataSource(const QList<RollNews> &news, bool replace);
    void appendDataSource(const QList<RollNews> &news);
    // Opens or closes the item of a row.
    void toggle(int row);

    const QList<RollNews> &news() const { return dataSource; }
    bool isExpanded(int row) const;

signals:
    void receiveCode(QString code);
    // The bottom was reached; carries the publish time of the last item shown.
    void loadnextpage(qint64 publishTime);

public slots:
    void delegateSelectStock(const QString &code);
    void sltScrollValChanged(int value);
    void initLoadNextPage();

private:
    void ensureModel();

    QList<RollNews> dataSource;
    QTimer *nextPageTimer = nullptr;
    qint64 lastPublishTime = 0;
    QStandardItemModel *m_model = nullptr;
    RollNewsItemDelegate *m_delegate = nullptr;
};

} // namespace Viroz
