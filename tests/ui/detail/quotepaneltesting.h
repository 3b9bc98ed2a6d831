#pragma once

// The stock detail page's own tests: the kinds of security they open and how a page opens one,
// as the main window does.

#include "detailtesting.h"

#include "core/constants.h"
#include "ui/detail/quotepanel.h"

#include <QPushButton>

#include <memory>

namespace Viroz {
namespace DetailTesting {

enum Kind { Stock, Fund, Index };

inline QString codeOf(Kind kind)
{
    switch (kind) {
    case Fund:
        return QStringLiteral("0103510050"); // not in the market: shown as a fund by its type
    case Index:
        return SH_INDEX_000001;
    default:
        return stock(0).code;
    }
}

inline RDQuoteSortDescModel anyRow(const QString &code)
{
    if (const Fixtures::Security *security = Fixtures::market().security(code))
        return rowOf(*security);
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    row.name = QStringLiteral("维罗基金");
    return row;
}

// Opens a security on the page the way the main window does: the list first when there is one.
inline void openOn(QuotePanel *page, Kind kind, const QStringList &list = {}, int row = 0)
{
    const QString code = list.isEmpty() ? codeOf(kind) : list.at(row);
    if (!list.isEmpty())
        page->setStockListData(rowsOf(list), row);
    const RDQuoteSortDescModel shown = anyRow(code);
    page->getData(shown.dtSecCode, shown.name);
    page->setStockBaseData(shown);
    page->getInfoRequest();
}

// What a test class of the page holds: the local server and one page per test function, at the
// size the layouts are checked at.
class PageTests
{
protected:
    bool startServer()
    {
        if (!m_fixture.start())
            return false;
        StubWebContent::install();
        return true;
    }
    bool showPage()
    {
        m_page = std::make_unique<QuotePanel>();
        m_page->resize(1200, 800);
        m_page->show();
        return QTest::qWaitForWindowExposed(m_page.get());
    }
    void dropPage()
    {
        m_page.reset();
        m_fixture.tcp.waitForQuiet();
    }
    void open(Kind kind, const QStringList &list = {}, int row = 0)
    {
        openOn(m_page.get(), kind, list, row);
    }
    void click(int tab) { m_page->tabButtons.at(tab)->click(); }
    int requests(const QString &function) const { return m_fixture.tcp.count(function); }

    Fixture m_fixture;
    std::unique_ptr<QuotePanel> m_page;
};

} // namespace DetailTesting
} // namespace Viroz
