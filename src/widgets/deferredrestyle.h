#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

namespace Viroz {

// Brings widgets to the skin in use after a switch: a widget on screen at once, one out of sight
// as it next shows (before it paints), so that a switch costs what is on screen rather than
// every page made so far.
class DeferredRestyle : public QObject
{
    Q_OBJECT

public:
    explicit DeferredRestyle(QObject *parent = nullptr);

    // Runs restyle now if widget is visible, else as widget next shows; a later call for the
    // same widget replaces the one still waiting.
    void restyle(QWidget *widget, std::function<void()> restyle);
    // Whether widget still waits for its next showing to be restyled.
    bool isPending(const QWidget *widget) const;

    // Polished again under the style sheets it inherits: for rules that pick a skin by a
    // property of an ancestor, which Qt reads only as it polishes. The widget's children keep
    // their rules.
    static void repolish(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void forget(QObject *gone);

private:
    QHash<const QObject *, std::function<void()>> m_pending;
};

} // namespace Viroz
