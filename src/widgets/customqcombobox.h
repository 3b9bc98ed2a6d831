#pragma once

#include <QComboBox>

namespace Viroz {

// A combo box filled from a list of texts whose drop-down items take style sheets.
class CustomQComboBox : public QComboBox
{
public:
    explicit CustomQComboBox(const QStringList &items, QWidget *parent = nullptr);
};

} // namespace Viroz
