#pragma once

#include <QInputDialog>

namespace Viroz {

// A modal text-input dialog that marks text input as focused while it is open, so that typed
// keys stay in it.
class InputDialogControl : public QInputDialog
{
    Q_OBJECT

public:
    explicit InputDialogControl(QWidget *parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace Viroz
