#pragma once

// The strategy page's floating live badge and the advisor window it opens, with the windows the
// advisor's pages open and the token refresh they ask for. Attached to the page it floats on.

#include "widgets/webcontent.h"

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace Viroz {

class AdvisorWebHost;
class HoverButton;

class MasterAdvisorWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 800;

    explicit MasterAdvisorWindow(QWidget *page);
    ~MasterAdvisorWindow() override;

    HoverButton *liveButton() const { return m_pLiveButton; }
    QDialog *advisorDialog() const { return m_pAdvisorDialog; }
    WebContent *advisorWebView() const { return m_pAdvisorWebView; }
    AdvisorWebHost *webHost() const { return m_pHost; }
    // Puts the badge in area's bottom-right corner, unless the user dragged it elsewhere.
    void placeLiveBadge(const QRect &area);
    // Puts the badge, in its one-line form, at the right end of row, unless the user dragged it.
    void placeLiveBadgeInRow(const QRect &row);

signals:
    void receiveCode(const QString &code);

public slots:
    void openMasterWebPage();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    HoverButton *m_pLiveButton = nullptr;
    AdvisorWebHost *m_pHost = nullptr;
    QDialog *m_pAdvisorDialog = nullptr;
    QPointer<WebContent> m_pAdvisorWebView;
};

} // namespace Viroz
