#pragma once

#include <QComboBox>

namespace Viroz {

// A combo box filled from a list of texts whose drop-down items take style sheets.
class CustomQComboBox : public QComboBox
{
public:
    explicit CustomQComboBox(const QStringList &items, QWidget *parent = nullptr);

    // The chart boxes' combo face: dark whatever the skin, so its text is light. The platform's
    // default text colour is dark and left the period names unreadable on that face.
    static QString chartFaceSheet();
};

} // namespace Viroz
