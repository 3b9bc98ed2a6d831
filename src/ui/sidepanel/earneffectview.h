#pragma once

// The market's money-making effect (赚钱效应) as a gauge: a dial with a pointer turned from 100
// degrees anticlockwise at 0 % to 100 degrees clockwise at 100 %, under a caption with the value
// as a coloured percentage.

#include <QWidget>

class QLabel;

namespace Viroz {

class EarnEffectView : public QWidget
{
    Q_OBJECT

public:
    explicit EarnEffectView(QWidget *parent = nullptr);

    // Takes the effect as a fraction; values outside 0 to 1 show as the nearer end.
    void setEffectText(float value);
    // Takes the current skin's colours for the caption and its figure.
    void reloadStyle();

    // The pointer's turn in units of 100 degrees, positive clockwise.
    float pointerAngle() const { return m_angle; }
    QString caption() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    float m_angle = 0;
    bool m_hasValue = false;
    float m_value = 0;
};

} // namespace Viroz
