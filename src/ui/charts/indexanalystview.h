#pragma once

// The market-analysis box (大盘分析) of the strategy page: three index buttons, the day K-line of
// the chosen index with its week or month trend-line signals, and the server's operation advice
// and trend states of that index. It asks for the analysis under its own window id and, while
// shown, holds its three indices subscribed and takes their pushes; the owner refreshes it.

#include "domain/marketanalysis.h"
#include "domain/secquote.h"

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;

namespace Viroz {

class CustomQComboBox;
class IndexButton;
class KlineView;
class QPushButtonText;

class IndexAnalystView : public QWidget
{
    Q_OBJECT

public:
    explicit IndexAnalystView(QWidget *parent = nullptr);

    void requestMarketAnalysis();
    void requestMasterMarketAnalysis();
    void quotePushed(SecQuote quote);
    // The chart and the colours of the figures shown, from the skin now in force.
    void reloadStyle();

    // The three index codes in button order.
    static const QStringList &indexCodes();

    KlineView *klineView() const { return m_klineView; }
    IndexButton *indexButton(int n) const; // n = 1, 2, 3
    QPushButtonText *moreButton() const { return m_moreButton; }
    CustomQComboBox *trendCombo() const { return m_combo; }
    int selectedIndex() const { return m_selectedIndex; }
    quint32 trendLineType() const { return m_trendLineType; }
    QString adviceText() const { return m_advice; }
    QString adviceColor() const { return m_adviceColor; }
    QString dayText() const { return m_day; }
    QString dayColor() const { return m_dayColor; }
    QString weekText() const { return m_week; }
    QString monthText() const { return m_month; }
    QString description() const { return m_description; }

    // Text and colour of an operation advice and of a trend state; empty and neutral grey for
    // values outside the tables.
    static QPair<QString, QString> adviceOf(int operation);
    static QPair<QString, QString> trendOf(int state);

signals:
    void openMorePage();

public slots:
    void getSourceData(ulong winId, QString function);
    void marketClicked();
    void changeInducator(int index);
    void gotoMoreIndexs();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _initKlineView();
    void _initButtons();
    void _setIndexInfo();
    void _setMasterIndexInfo();
    ulong windowId() const;
    QString selectedCode() const;
    // The analysis item of the selected button's code, or null.
    const MarketAnalysisDesc *selectedItem() const;
    const ProMarketAnaItem *selectedMasterItem() const;
    void fillButton(const QString &code, float now, float preClose);

    QButtonGroup *m_group = nullptr;
    IndexButton *m_buttons[3] = { nullptr, nullptr, nullptr };
    QPushButtonText *m_moreButton = nullptr;
    KlineView *m_klineView = nullptr;
    CustomQComboBox *m_combo = nullptr;
    QString m_advice;
    QString m_adviceColor;
    QString m_description;
    QString m_day;
    QString m_dayColor;
    QString m_week;
    QString m_weekColor;
    QString m_month;
    QString m_monthColor;
    bool m_masterVariant = false;
    bool m_firstFill = true;
    bool m_masterFirstFill = true;
    quint32 m_trendLineType = 0x80000000u;
    QList<MarketAnalysisDesc> m_analysis;
    QList<ProMarketAnaItem> m_masterAnalysis;
    int m_selectedIndex = 0;
};

} // namespace Viroz
