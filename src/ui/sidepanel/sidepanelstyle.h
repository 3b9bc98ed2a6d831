#pragma once

// Colours and style sheets of the quote side panel, its small views and the tick window, built
// from the skin of the cache manager whenever they are asked for.

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

namespace Viroz {

enum class TradeSide;

// What a painted text or box stands for; the palette turns it into the skin's colour.
enum class Tone : quint8 {
    Neutral, // "#d3d8df": unchanged values, "--"
    Label, // "#bcbfc4": labels and times
    Text, // the skin's text colour
    Rise,
    Fall,
    Accent,
    Highlight, // a highlighted name
    Pe, // the index pane's P/E
    LimitUp, // the rise bars and limit-up figures of the small views
    LimitDown,
    Line, // frames and separators
    Hover, // "#2c3137": the row under the mouse
    Count
};

// The rise or fall tone of value against base; Neutral when they are equal or either is not a
// number.
Tone signTone(float value, float base);
// The tone of a trade's volume by the side it took: a buy rises, a sell falls, and a trade of
// neither side (the call auction's match) is neutral, whatever its price did.
Tone sideTone(TradeSide side);

class SidePanelPalette
{
public:
    // The colours of the cache manager's current skin.
    static SidePanelPalette current();

    const QColor &operator[](Tone tone) const { return m_colours[size_t(tone)]; }
    int skinId() const { return m_skinId; }

private:
    std::array<QColor, size_t(Tone::Count)> m_colours;
    int m_skinId = 0;
};

namespace SidePanelStyle {

// A font of the family whose size is given as the panel was designed: in points of a 72-dpi
// screen, which are pixels. Text sized so fits the panel's fixed rows and columns on every
// screen.
QFont font(const QString &family, int size);

// The five tables of the index and plate panes; the last of a column of tables rounds its
// bottom corners.
QString table(bool roundedBottom = false);
QString scrollBar();
QString quotePane(); // the index 盘口 pane
QString fundPane(); // the index 资金 pane
QString fundPaneContent();
// A bordered small view of the 资金 pane, selected by its class ("Viroz--MoneyFlow").
QString smallView(const char *styleClass, bool roundedBottom = false);
QString plateFlowView();
QString limitCheckBox();
QString tickMenu();
// A title label of the small views over the panel background.
QString titleOnBackground();

// The look of every tooltip of the program (the rise/fall distribution's tips among them):
// light grey text on black in the bundled CJK font. Set once at start-up.
void applyTooltipLook();

} // namespace SidePanelStyle
} // namespace Viroz
