#pragma once

#include <QPushButton>

namespace Viroz {

// The kit's text button: a push button in the skin's text font.
class QPushButtonText : public QPushButton
{
    Q_OBJECT

public:
    explicit QPushButtonText(QWidget *parent = nullptr);
};

} // namespace Viroz
