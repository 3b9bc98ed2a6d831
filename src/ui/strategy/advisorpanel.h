#pragma once

// The advisor page: one page of the advisor site filling the page, with the windows its pages
// open, the access token refresh they ask for, and the securities they name.

#include <QWidget>

namespace Viroz {

class AdvisorWebHost;
class OAuthRsp;
class WebContent;

class AdvisorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AdvisorPanel(QWidget *parent = nullptr);
    ~AdvisorPanel() override;

    // The page's address under the web base address, by the environment chosen at sign-in.
    static QString advisorAddress(const QString &webBase, int envFlag);

    // Null until the page has first been painted on screen.
    WebContent *webView() const { return m_pWebView; }
    AdvisorWebHost *webHost() const { return m_pHost; }
    QString address() const { return m_address; }

    // The skin's page background, on the page and behind the site's page.
    void reloadStyle();

signals:
    void receiveCode(const QString &code);

public slots:
    // A message of the page's script, {"secCode": ...}; any other text names no code.
    void sendMessage(const QString &msg);
    void refreshToken();
    void webUrlFininshed(bool result);
    void finished();
    void receveCodeFromWindow(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWebView();

    bool m_webViewAsked = false;
    QString m_address;
    AdvisorWebHost *m_pHost = nullptr;
    WebContent *m_pWebView = nullptr;
};

} // namespace Viroz
