#pragma once

#include "domain/secquote.h"

#include <QWidget>

class QPushButton;
class QStackedWidget;

namespace Viroz {

class DeferredRestyle;
class HedgingView;
class LGTView;
class LHBView;
class NewStockView;

// The discover page numbers: IPO calendar, connect flows, dragon-tiger list, margin trading.
enum FinderTyp { FinderNewStock = 0, FinderLGT = 1, FinderLHB = 2, FinderHedging = 3 };

// The discover page of the main window: four page buttons over a stack whose pages are built on
// first use. It hands pushed quotes to the connect-flow page and passes the pages' requests for
// a security's detail page on.
class FinderPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FinderPanel(QWidget *parent = nullptr);

    void setSelectedFinderType(int type);
    int getCurrentSelectedIndex() const { return m_selectedIndex; }
    void hideLHBControl();
    // After a skin switch: the button bar, the tabs and the pages made so far take the new
    // skin's colours.
    void reloadStyle();

    QWidget *buttonBar() const { return m_buttonBar; }
    QStackedWidget *stack() const { return m_stack; }
    QList<QPushButton *> buttons() const;
    NewStockView *newStockView() const { return m_newStockView; }
    LHBView *lhbView() const { return m_lhbView; }
    HedgingView *hedgingView() const { return m_hedgingView; }
    LGTView *lgtView() const { return m_lgtView; }

signals:
    void gotoQuotePanelByStockcode(QString code);

public slots:
    void listClicked();
    void enterQuotePanelByStockcode(QString stockcode);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Creates a page on first use with its style and place; true when it was created now.
    template<typename Page>
    bool _ensurePage(Page *&page, const QString &style);
    void _initNewStockPage();
    void _initLGTPage();
    void _initLHBPage();
    void _initHedgingPage();

    QWidget *m_buttonBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    DeferredRestyle *m_restyle = nullptr;
    NewStockView *m_newStockView = nullptr;
    LHBView *m_lhbView = nullptr;
    HedgingView *m_hedgingView = nullptr;
    LGTView *m_lgtView = nullptr;
    int m_selectedIndex = 0;
};

} // namespace Viroz
