#pragma once

#include "domain/unusualrecord.h"

#include <QHash>
#include <QListView>
#include <QMetaType>
#include <QStringList>
#include <QVector>

class QStandardItemModel;

// One row of the unusual-movement list, as its item carries it.
struct UnusualRecordData
{
    Viroz::UnusualRecord record;
};
Q_DECLARE_METATYPE(UnusualRecordData)

// A time of day given as the number HHMMSS, written "HH:MM:SS".
QString minuteToStrings(int value);

namespace Viroz {

class SecQuote;
class TranscationItemDelegate;

// The unusual-movement list of the home page's information tile: the day's sudden moves of
// single stocks, newest first, with the related stocks the server names. Its owner requests the
// records and decides with isInitOrUpdateOrNext how each reply is applied; the list keeps the
// shown codes subscribed for pushed quotes (as its own owner set) and refreshes change and rise
// speed of the rows of a pushed code.
class TranscationView : public QListView
{
    Q_OBJECT

public:
    enum Decision { NothingNew = 0, FirstFill = 1, NewerOnTop = 2, OlderPage = 3 };
    // The item role that carries each row's UnusualRecordData.
    static constexpr int kRecordRole = Qt::UserRole + 1;

    explicit TranscationView(QWidget *parent = nullptr);
    ~TranscationView() override;

    // How a received list relates to the shown one: FirstFill while nothing is shown, else by
    // where the shown first record's time stands in the list (0: NothingNew, k > 0: the k
    // records before it are newer, absent: OlderPage).
    int isInitOrUpdateOrNext(const QList<UnusualRecord> &list);
    void setDataSource(const QList<UnusualRecord> &list);
    // Puts the newer records found by the last isInitOrUpdateOrNext on top, in received order.
    void insertDataSource(const QList<UnusualRecord> &list);
    // Appends the list when it ends before the shown records.
    void setNextPageDataSource(const QList<UnusualRecord> &list);
    // The time of the oldest shown record, the cursor of the next older page; 0 when none.
    int getLastModel() const;
    // Whether the shown codes are kept subscribed for pushed quotes.
    void subscribeTransactionView(bool on);
    void quotePushed(const SecQuote &quote);

    const QList<UnusualRecord> &records() const { return dataSource; }
    // The codes of the shown records and their related stocks, each once.
    QStringList shownCodes() const;

signals:
    void receiveCode(QString code);

public slots:
    void delegateSelectStock(const QString &code);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QVector<int> &roles = QVector<int>()) override;

private:
    void ensureModel();
    void appendRow(int position, const UnusualRecord &record);
    // Rebuilds the code → rows index and the subscription after the rows changed.
    void rowsChanged();

    QList<UnusualRecord> dataSource;
    int newerCount = 0;
    bool m_subscribed = true;
    QStandardItemModel *m_model = nullptr;
    TranscationItemDelegate *m_delegate = nullptr;
    QHash<QString, QVector<int>> m_rowsOfCode;
};

} // namespace Viroz
