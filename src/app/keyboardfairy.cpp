/*
 * Keeps three inputs, the typed text, the securities of the last reply and the indicator entries,
 * and rebuilds the whole list whenever one of them changes. buildRows() merges them into m_rows,
 * and rebuild() mirrors that list row for row into the item model. A row number coming back from
 * the list view is therefore an index into m_rows. The owner feeds the text and the replies, and
 * receives the choice through searchComplete.
 */
#include "keyboardfairy.h"

#include "cache/cachemanager.h"
#include "core/stockutil.h"
#include "widgets/keyboarditemdelegate.h"
#include "widgets/searchlist.h"

#include <QLabel>
#include <QSet>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace Viroz {

KeyboardFairy::KeyboardFairy(QWidget *parent)
    : QFrame(parent)
    , m_list(new SearchList(this))
    , m_model(new QStandardItemModel(this))
    , m_delegate(new KeyboardItemDelegate(this))
{
    setObjectName(QStringLiteral("keyboardFairy"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#keyboardFairy{background-color:#252b33;border:1px solid #3a424d;}"
                       "QListView{background-color:#252b33;border:none;color:#d3d8df;}"
                       "QScrollBar:vertical{width:6px;}"
                       "QScrollBar::handle:vertical{background:#23282c;border:1px solid "
                       "#23282c;border-radius:3px}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                       "background-color:none;}"));
    resize(kWidth, kHeight);
    auto *layout = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the frame's border.
    layout->setContentsMargins(1, 1, 1, 1);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("searchNotice"));
    m_notice->setStyleSheet(QStringLiteral("color:#f5a623;font-size:12px;padding:4px 6px;"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    layout->addWidget(m_notice);
    layout->addWidget(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    m_list->setMouseTracking(true);
    connect(m_list, &SearchList::selectStock, this, &KeyboardFairy::onRowSelected);
}

void KeyboardFairy::setKeyboardEntries(const QList<SecCodeModel> &entries)
{
    // From here on the given list replaces the cache manager's for good; even an empty list does
    // not bring the cache's entries back.
    m_ownEntries = false;
    m_entries = entries;
    rebuild();
}

void KeyboardFairy::setKeyword(const QString &text)
{
    // The hits of the previous reply stay in the rows until setSecInfoList() replaces them or
    // clear() drops them.
    m_keyword = text;
    rebuild();
}

void KeyboardFairy::setSecInfoList(const QList<SecInfo> &hits)
{
    m_hits = hits;
    rebuild();
}

void KeyboardFairy::setNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

QString KeyboardFairy::notice() const
{
    return m_notice->text();
}

// Without text and hits the rebuild leaves no rows. The notice is not touched.
void KeyboardFairy::clear()
{
    m_keyword.clear();
    m_hits.clear();
    rebuild();
}

QList<SecCodeModel> KeyboardFairy::matchEntries(
    const QList<SecCodeModel> &entries, const QString &text)
{
    QList<SecCodeModel> matches;
    const QString key = text.trimmed().toUpper();
    // An empty key is contained in every string, so without this return blank text would match all
    // entries.
    if (key.isEmpty())
        return matches;
    QSet<QString> seen;
    for (const SecCodeModel &entry : entries) {
        if (!entry.code.toUpper().contains(key) && !entry.initials.toUpper().contains(key)
            && !entry.pinyin.toUpper().contains(key))
            continue;
        // Each entry once, though several carry the same code for different charts.
        const QString identity = entry.code + QLatin1Char('\n') + QString::number(entry.entryGroup);
        // The key joins code and group, so entries with one code in two groups are both listed,
        // while a repeat within a group is dropped and the first one kept.
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        matches.append(entry);
    }
    return matches;
}

QList<SecCodeModel> KeyboardFairy::buildRows(
    const QList<SecInfo> &hits, const QList<SecCodeModel> &entries, const QString &text)
{
    // An entry named exactly by the text leads, so that a typed function code is what Return
    // picks, whatever securities start with the same digits or when the server answers.
    const QString key = text.trimmed().toUpper();
    // With "03" typed, an entry whose code is "03" goes first, then the securities, then entries
    // that merely contain "03" in code, initials or pinyin.
    QList<SecCodeModel> rows;
    QList<SecCodeModel> others;
    for (const SecCodeModel &entry : matchEntries(entries, text))
        (entry.code.toUpper() == key ? rows : others).append(entry);
    for (const SecInfo &hit : hits) {
        if (hit.sDtSecCode.size() < 6)
            continue;
        SecCodeModel model = StockUtil::getSecCodeFromDtSecCode(hit.sDtSecCode);
        model.displayName = hit.sName;
        rows.append(model);
    }
    rows.append(others);
    return rows;
}

void KeyboardFairy::rebuild()
{
    // Bound by reference and read at every rebuild, so entries added to the cache manager later
    // are found without telling this widget.
    const QList<SecCodeModel> &entries
        = m_ownEntries ? CacheManager::instance()->keyboardEntries : m_entries;
    m_rows = buildRows(m_hits, entries, m_keyword);
    // Clearing deletes the old items; the model owns those appended below.
    m_model->clear();
    for (const SecCodeModel &row : qAsConst(m_rows)) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(row), KeyboardItemDelegate::kRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    m_list->setRowCount(m_rows.size());
    // The first row becomes current after each rebuild, which is what lets Return pick the leading
    // match without an arrow key. An earlier selection is not kept.
    if (!m_rows.isEmpty())
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void KeyboardFairy::keyUp()
{
    m_list->keyUp();
}

void KeyboardFairy::keyDown()
{
    m_list->keyDown();
}

void KeyboardFairy::selectCurrent()
{
    m_list->selected();
}

void KeyboardFairy::onRowSelected(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // A copy, not a reference: the main window's handler of searchComplete calls clear(), which
    // replaces m_rows while the entry is still in use.
    const SecCodeModel entry = m_rows.at(row);
    hide();
    emit searchComplete(entry);
}

} // namespace Viroz

#include "moc_keyboardfairy.cpp"
