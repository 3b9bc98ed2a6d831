#pragma once

#include "core/seccodemodel.h"
#include "domain/secinfo.h"
#include "widgets/keyboarditemdelegate.h"

#include <QFrame>
#include <QList>

class QLabel;
class QStandardItemModel;

namespace Viroz {

class KeyboardItemDelegate;
class SearchList;

// The keyboard code-search pop-up of the main window. It lists the securities of the server's
// last search reply for the typed text, followed by the indicator entries of the cache manager
// whose code, initials or pinyin contain the text, and hands the chosen row on.
class KeyboardFairy : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 250;

    explicit KeyboardFairy(QWidget *parent = nullptr);

    // The text typed so far; the indicator entries are matched against it at once.
    void setKeyword(const QString &text);
    QString keyword() const { return m_keyword; }
    // The securities of a search reply, in reply order (the owner sorts them).
    void setSecInfoList(const QList<SecInfo> &hits);
    // A line over the rows saying why there are no securities (the search cannot reach the
    // server); empty hides it.
    void setNotice(const QString &text);
    QString notice() const;
    // The entries offered besides the securities; the cache manager's by default.
    void setKeyboardEntries(const QList<SecCodeModel> &entries);

    const QList<SecCodeModel> &rows() const { return m_rows; }
    SearchList *list() const { return m_list; }

    // Entries whose code, initials or pinyin contain text in upper case, each once, in order.
    static QList<SecCodeModel> matchEntries(
        const QList<SecCodeModel> &entries, const QString &text);
    // The rows for hits and text: the matching entries whose code is the text, every hit with a
    // code of at least six characters, then the other matching entries.
    static QList<SecCodeModel> buildRows(
        const QList<SecInfo> &hits, const QList<SecCodeModel> &entries, const QString &text);

public slots:
    void keyUp();
    void keyDown();
    // Chooses the current row (Return in the search box).
    void selectCurrent();
    void clear();

signals:
    void searchComplete(const Viroz::SecCodeModel &entry);

private:
    void rebuild();
    void onRowSelected(int row);

    SearchList *m_list = nullptr;
    QLabel *m_notice = nullptr;
    QStandardItemModel *m_model = nullptr;
    KeyboardItemDelegate *m_delegate = nullptr;
    QString m_keyword;
    QList<SecInfo> m_hits;
    QList<SecCodeModel> m_entries;
    bool m_ownEntries = true;
    QList<SecCodeModel> m_rows;
};

} // namespace Viroz
