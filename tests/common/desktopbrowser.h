#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's browser while it lives: the web addresses (http and https) the
// program asks the desktop to open are collected here instead of starting a browser.
class DesktopBrowser : public QObject
{
    Q_OBJECT

public:
    DesktopBrowser();
    ~DesktopBrowser() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);
};
