/*
 * Takes over QDesktopServices' handling of a fixed set of schemes and records the addresses
 * opened.
 */
#include "common/desktopbrowser.h"

#include <QDesktopServices>

DesktopBrowser::DesktopBrowser()
{
    // Qt invokes open by name, so it must stay a slot taking a QUrl.
    for (const QString &scheme : schemes())
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopBrowser::~DesktopBrowser()
{
    for (const QString &scheme : schemes())
        QDesktopServices::unsetUrlHandler(scheme);
}

QStringList DesktopBrowser::schemes()
{
    // A scheme left out here keeps its usual handler.
    return { QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("ssh"),
        QStringLiteral("file"), QStringLiteral("mailto") };
}

void DesktopBrowser::open(const QUrl &url)
{
    opened.append(url);
}

#include "moc_desktopbrowser.cpp"
