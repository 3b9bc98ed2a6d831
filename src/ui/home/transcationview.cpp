#include "ui/home/transcationview.h"

#include "domain/secquote.h"
#include "network/subscribemanager.h"
#include "ui/home/transcationitemdelegate.h"

#include <QSet>
#include <QStandardItemModel>

QString minuteToStrings(int value)
{
    const auto twoDigits = [](int part) {
        QString text = QString::number(part);
        if (text.size() < 2)
            text.prepend(QLatin1Char('0'));
        return text;
    };
    return twoDigits(value / 10000) + QLatin1Char(':') + twoDigits(value % 10000 / 100)
        + QLatin1Char(':') + twoDigits(value % 100);
}

namespace Viroz {

namespace {

const int unusualRecordDataRegistered = qRegisterMetaType<UnusualRecordData>("UnusualRecordData");

} // namespace

TranscationView::TranscationView(QWidget *parent)
    : QListView(parent)
{
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
    Q_UNUSED(unusualRecordDataRegistered);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TranscationView::~TranscationView()
{
    SubscribeManager::instance()->setCodes(this, {});
}

int TranscationView::isInitOrUpdateOrNext(const QList<UnusualRecord> &list)
{
    if (dataSource.isEmpty())
        return FirstFill;
    const int shownFirst = dataSource.first().iTime;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).iTime != shownFirst)
            continue;
        if (i == 0)
            return NothingNew;
        newerCount = i - 1;
        return NewerOnTop;
    }
    return OlderPage;
}

void TranscationView::ensureModel()
{
    if (m_model)
        return;
    m_model = new QStandardItemModel(this);
    m_delegate = new TranscationItemDelegate(this);
    connect(m_delegate, &TranscationItemDelegate::selectStock, this,
        &TranscationView::delegateSelectStock);
    setItemDelegate(m_delegate);
    setModel(m_model);
}

void TranscationView::appendRow(int position, const UnusualRecord &record)
{
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(UnusualRecordData { record }), kRecordRole);
    m_model->insertRow(position, item);
}

void TranscationView::setDataSource(const QList<UnusualRecord> &list)
{
    ensureModel();
    dataSource = list;
    m_model->clear();
    for (int i = 0; i < dataSource.size(); ++i)
        appendRow(i, dataSource.at(i));
    rowsChanged();
}

void TranscationView::insertDataSource(const QList<UnusualRecord> &list)
{
    if (!m_model)
        return;
    for (int i = qMin(newerCount, list.size() - 1); i >= 0; --i) {
        dataSource.prepend(list.at(i));
        appendRow(0, list.at(i));
    }
    rowsChanged();
}

void TranscationView::setNextPageDataSource(const QList<UnusualRecord> &list)
{
    if (!m_model || list.isEmpty() || dataSource.isEmpty())
        return;
    // A page that does not end before the shown records (the same page twice) is dropped.
    if (dataSource.last().iTime <= list.last().iTime)
        return;
    for (const UnusualRecord &record : list) {
        dataSource.append(record);
        appendRow(m_model->rowCount(), record);
    }
    rowsChanged();
}

int TranscationView::getLastModel() const
{
    return dataSource.isEmpty() ? 0 : dataSource.last().iTime;
}

QStringList TranscationView::shownCodes() const
{
    QStringList codes;
    QSet<QString> seen;
    const auto note = [&](const QString &code) {
        if (!code.isEmpty() && !seen.contains(code)) {
            seen.insert(code);
            codes.append(code);
        }
    };
    for (const UnusualRecord &record : dataSource) {
        note(record.sDtSecCode);
        for (const UnusualMarketRelateStock &related : record.vRelateStock)
            note(related.sDtSecCode);
    }
    return codes;
}

void TranscationView::rowsChanged()
{
    m_rowsOfCode.clear();
    for (int row = 0; row < dataSource.size(); ++row) {
        const UnusualRecord &record = dataSource.at(row);
        m_rowsOfCode[record.sDtSecCode].append(row);
        for (const UnusualMarketRelateStock &related : record.vRelateStock) {
            QVector<int> &rows = m_rowsOfCode[related.sDtSecCode];
            if (rows.isEmpty() || rows.last() != row)
                rows.append(row);
        }
    }
    if (m_subscribed)
        SubscribeManager::instance()->setCodes(this, shownCodes());
}

void TranscationView::subscribeTransactionView(bool on)
{
    m_subscribed = on;
    SubscribeManager::instance()->setCodes(this, on ? shownCodes() : QStringList());
}

void TranscationView::quotePushed(const SecQuote &quote)
{
    if (!m_model)
        return;
    const auto found = m_rowsOfCode.constFind(quote.sDtSecCode);
    if (found == m_rowsOfCode.constEnd())
        return;
    // Without a previous close, or without a price yet, there is no change to compute; it reads
    // as none.
    const float change = quote.fPreClose != 0 && quote.fNow != 0
        ? (quote.fNow - quote.fPreClose) / quote.fPreClose
        : 0.0f;
    const float speed = quote.stOtherData.fChgSpeed;
    for (int row : *found) {
        if (row >= dataSource.size() || row >= m_model->rowCount())
            continue;
        UnusualRecord &record = dataSource[row];
        if (record.sDtSecCode == quote.sDtSecCode) {
            record.fChgRatio = change;
            record.fChgSpeed = speed;
        }
        for (UnusualMarketRelateStock &related : record.vRelateStock) {
            if (related.sDtSecCode == quote.sDtSecCode) {
                related.fChgRatio = change;
                related.fChgSpeed = speed;
            }
        }
        m_model->item(row)->setData(QVariant::fromValue(UnusualRecordData { record }), kRecordRole);
    }
}

void TranscationView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    // Only pushed figures change a row's data, never its size: the list view's own handling
    // would lay out every row again for each push; repainting the changed rows is enough.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TranscationView::delegateSelectStock(const QString &code)
{
    emit receiveCode(code);
}

} // namespace Viroz

#include "moc_transcationview.cpp"
