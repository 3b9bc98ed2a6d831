#pragma once

#include "widgets/webcontent.h"

#include <QColor>
#include <QString>

class QLabel;
class QTimer;
class QWebEngineView;

namespace Viroz {
class WebBridge;
}

// The embedded browser of the advisor, strategy, information and sign-in pages. Pages reach the
// client through Viroz::WebBridge; the view only carries their calls to it. prepareApplication()
// makes it the browser that Viroz::WebContent::create() gives the pages.
class WebViewInQt : public Viroz::WebContent
{
    Q_OBJECT

public:
    static constexpr int kLoadTimeoutMs = 15000;
    // The windows a page opened that are still blank: at most this many are held, each for at
    // most kBlankWindowLifetimeMs.
    static constexpr int kMaxBlankWindows = 4;
    static constexpr int kBlankWindowLifetimeMs = 10000;
    // A user's click on a link counts for the first link navigation it starts, and only this
    // long after it: as long as browsers let a click open a window. A busy machine hands the
    // page's window on to the program well after the click (1.7 s has been seen).
    static constexpr int kClickLifetimeMs = 5000;

    explicit WebViewInQt(QWidget *parent = nullptr);
    // Starts loading url at once.
    WebViewInQt(const QString &url, QWidget *parent = nullptr);
    ~WebViewInQt() override;

    // Call before the application object exists: the browser shares the application's OpenGL
    // contexts and hands links of the client's own "beacon" scheme to the bridge instead of the
    // desktop.
    static void prepareApplication();
    // How long the pages' console lines beyond the first of each level are only counted before
    // they are summed up in the log; a minute unless changed. What was counted so far is summed
    // up now.
    static void setConsoleSummaryPeriod(int milliseconds);

    void loadRequest(const QString &url) override;
    // Runs script in the page; nothing waits for its result.
    void runJavaScription(const QString &script);
    void runPageScript(const QString &script) override;
    void setPageBackground(const QColor &colour) override;

    Viroz::WebBridge *bridge() const { return m_bridge; }
    QWebEngineView *view() const { return m_view; }
    // What a load that failed (or timed out) leaves over the view: the program's words in the
    // page's ground, instead of the engine's error page in English, which stays beneath for the
    // page menu's 重新加载. Null until a load has failed, hidden once another starts.
    QLabel *failureNotice() const { return m_failure; }
    static QString failureText();

signals:
    // A load that failed or did not finish within kLoadTimeoutMs of its start.
    void slotLoadError();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onLoadFinished(bool ok);
    void showFailure();
    // The page's menu at place: only what works here, in Chinese.
    void showContextMenu(const QPoint &place);

    Viroz::WebBridge *m_bridge = nullptr;
    QWebEngineView *m_view = nullptr;
    QTimer *m_loadTimer = nullptr;
    QLabel *m_failure = nullptr;
    QColor m_pageBackground; // as the owner set it; invalid where it set none
    // A load was asked for and the engine has not started it yet.
    bool m_loadAsked = false;
};
