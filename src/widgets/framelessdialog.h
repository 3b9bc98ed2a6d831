#pragma once

#include "widgets/widgetshadow.h"

#include <QDialog>

// The frameless base of the message boxes and notices: a dark title band over a dark body.
class FramelessDialog : public WidgetShadow<QDialog>
{
    Q_OBJECT

public:
    explicit FramelessDialog(QWidget *parent = nullptr);
    ~FramelessDialog() override;
};
