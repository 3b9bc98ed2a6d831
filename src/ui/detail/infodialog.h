#pragma once

#include <QDialog>

namespace Viroz {

// The window of a news item's web page; it reports its size and its closing.
class InfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InfoDialog(QWidget *parent = nullptr);
    ~InfoDialog() override;

signals:
    void OnResizeChange(QSize size);
    void OnClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace Viroz
