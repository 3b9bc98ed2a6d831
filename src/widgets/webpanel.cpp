#include "widgets/webpanel.h"

#include <QCloseEvent>

namespace Viroz {

WebPanel::WebPanel(QWidget *parent)
    : QMainWindow(parent)
{ }

void WebPanel::setUrl(const QString &url)
{
    m_url = url;
}

void WebPanel::closeEvent(QCloseEvent *event)
{
    emit windowDidClose(m_url);
    event->accept();
}

} // namespace Viroz

#include "moc_webpanel.cpp"
