#pragma once

// The tick-by-tick window: every trade of one security for the trading day, five columns of
// trades side by side, paged with the arrow and page keys and followed live from pushed quotes.
// A page of the main window's page stack, made once and reused for every security.

#include "domain/secquote.h"
#include "model/tickdescmodel.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QTimer;

namespace Viroz {

class QPushButtonText;

class TickView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RequestCount = 800;
    static constexpr int Columns = 5;
    // A missing or empty snapshot is asked for again this often, this far apart.
    static constexpr int SnapshotRetries = 3;
    static constexpr int SnapshotRetryMs = 1000;
    static constexpr int OverlapRetries = 3;

    explicit TickView(QWidget *parent = nullptr);

    // The security shown; sets the title and requests nothing. A quote of a moment (the detail
    // page's latest, snapshot or push) is where the trades start from; a code alone has its
    // snapshot asked for first.
    void setQuote(SecQuote quote);
    void setPrevClose(float preClose);
    // Empties the view for a new showing and takes the keyboard focus.
    void reset();
    // Shows the requested page, asking the server for the snapshot or for more trades first
    // when they are missing.
    void requestTick();
    // A pushed quote of the shown security that carries a new trade adds it at the front.
    void quotePushed(SecQuote quote);
    void setNeedsDisplay();
    void setNeedsDisplay(const QRect &rect);

    ulong windowId() const;
    // Every trade loaded, newest first.
    const QList<TickDescModel> &trades() const { return m_trades; }
    int requestedPage() const { return m_requestedPage; }
    int shownPage() const { return m_shownPage; }
    int rowsPerColumn() const { return m_rows; }
    int pageSize() const { return Columns * m_rows; }
    int hoverColumn() const { return m_hoverColumn; }
    int hoverRow() const { return m_hoverRow; }
    bool reloadPending() const { return m_reload; }
    bool quoteReceived() const { return m_quoteReceived; }
    const SecQuote &shownQuote() const { return m_quote; }
    const SecQuote &lastQuote() const { return m_lastQuote; }
    QString title() const;

signals:
    void keySend(QString text);
    void closed();

public slots:
    void getQuoteData(ulong responseId, QString result);
    void back();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void _getQuote();

private:
    void olderPage();
    void newerPage();
    void clearState();
    // Takes quote as the last trade the pushes are compared with, and the security's pushes.
    void startFrom(const SecQuote &quote);
    QRect cellRect(int column, int row) const;

    QList<TickDescModel> m_trades;
    int m_requestedPage = 0;
    int m_shownPage = -1;
    int m_rows = 0;
    int m_hoverColumn = -1;
    int m_hoverRow = -1;
    SecQuote m_quote;
    float m_preClose = 0;
    bool m_reload = true;
    bool m_quoteReceived = false;
    QWidget *m_topBar = nullptr;
    QPushButtonText *m_backButton = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    QImage m_riseArrow;
    QImage m_fallArrow;
    SecQuote m_lastQuote;
    // Paging from the server. Its offsets count from its newest trade, which moves on as trades
    // are made, while the rows pushed quotes add at the front match its trades only loosely: a
    // further batch is asked for after the trades that came from the server, skipping as many
    // newer ones as earlier batches showed to have been made since the first.
    int m_serverTrades = 0; // the trades at the end of the list that came from the server
    int m_madeSinceFirst = 0;
    int m_askedStart = 0;
    // A batch wholly of trades held already is followed by another, a few times at most.
    int m_overlapRetries = 0;
    int m_snapshotRetries = 0;
    QTimer *m_retryTimer = nullptr;
};

} // namespace Viroz
