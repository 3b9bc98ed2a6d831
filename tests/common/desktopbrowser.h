#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's URL handlers while it lives: every address the program asks the
// desktop to open, web addresses and the others a page might try (a shell, a file, mail), is
// collected here instead of starting a program.
class DesktopBrowser : public QObject
{
    Q_OBJECT

public:
    DesktopBrowser();
    ~DesktopBrowser() override;

    static QStringList schemes();

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);
};
