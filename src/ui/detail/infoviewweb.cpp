// The news detail window of the information panel.

#include "ui/detail/infoview.h"

#include "cache/cachemanager.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infodialog.h"
#include "ui/detail/weblinks.h"
#include "widgets/webcontent.h"
#include "widgets/windowfit.h"

namespace Viroz {

void InfoView::itemClicked(const QModelIndex &index)
{
    const InfoData data = index.data(InfoData::Role).value<InfoData>();
    const QString address = WebLinks::newsAddress(CacheManager::instance()->webBaseUrl, data);
    if (!infoDialog) {
        infoDialog = new InfoDialog(this);
        // A news page wants 1024 × 700; a smaller screen gets a window it holds whole, over the
        // main window.
        infoDialog->setMinimumSize(1024, 700);
        WindowFit::fitToScreen(infoDialog, this, QSize(1024, 700));
        connect(infoDialog, &InfoDialog::OnResizeChange, this, &InfoView::OnResizeChange);
        connect(infoDialog, &InfoDialog::OnClose, this, &InfoView::OnClose);
    }
    if (!webView) {
        webView = WebContent::create(infoDialog);
        if (webView)
            connect(webView, &WebContent::signalCallbackFinish, this, &InfoView::slotLoadFinished);
    }
    if (webView) {
        webView->setMinimumSize(infoDialog->minimumSize());
        webView->loadRequest(address);
    }
    infoDialog->show();
    infoDialog->raise();
}

void InfoView::slotLoadFinished(const QString &url)
{
    // A link of the news page to another site (the investor-education pages) opens in the
    // desktop browser, as the advisor's windows open it.
    if (WebContent::openOffSite(QUrl(url)))
        return;
    const QStringList codes = WebLinks::securitiesOnSite(url);
    for (const QString &code : codes)
        emit receiveCode(code);
}

void InfoView::OnResizeChange(QSize size)
{
    if (!infoDialog)
        return;
    const QList<WebContent *> views = infoDialog->findChildren<WebContent *>();
    for (WebContent *view : views) {
        // A window fitted again to the screen once framed may be smaller than the page wanted.
        view->setMinimumSize(view->minimumSize().boundedTo(size));
        view->resize(size);
    }
}

void InfoView::OnClose()
{
    // A closed window is not shown again; the next item opens a new one. The old one goes with
    // its view once its closing has run its course.
    if (infoDialog)
        infoDialog->deleteLater();
    webView = nullptr;
    infoDialog = nullptr;
}

} // namespace Viroz
