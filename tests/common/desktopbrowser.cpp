#include "common/desktopbrowser.h"

#include <QDesktopServices>

DesktopBrowser::DesktopBrowser()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

DesktopBrowser::~DesktopBrowser()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void DesktopBrowser::open(const QUrl &url)
{
    opened.append(url);
}

#include "moc_desktopbrowser.cpp"
