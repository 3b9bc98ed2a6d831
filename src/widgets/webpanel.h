#pragma once

#include <QMainWindow>

namespace Viroz {

// A window that shows one web address. It keeps the address and reports it when it closes;
// the application shell puts its web view in as the central widget.
class WebPanel : public QMainWindow
{
    Q_OBJECT

public:
    explicit WebPanel(QWidget *parent = nullptr);

    void setUrl(const QString &url);
    QString url() const { return m_url; }

signals:
    void windowDidClose(QString url);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_url;
};

} // namespace Viroz
