#pragma once

#include <QPushButton>

namespace Viroz {

// One index of the market-analysis box: name, price, change and change percent, painted; the
// checked one is filled.
class IndexButton : public QPushButton
{
    Q_OBJECT

public:
    explicit IndexButton(QWidget *parent = nullptr);

    void setString(const QString &name, const QString &price, const QString &change,
        const QString &percent, const QString &color);

    QString name() const { return m_name; }
    QString price() const { return m_price; }
    QString change() const { return m_change; }
    QString percent() const { return m_percent; }
    QString color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_price;
    QString m_change;
    QString m_percent;
    QString m_color;
};

} // namespace Viroz
