#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

namespace Viroz {

// A QR symbol (error correction level M, 8-bit data) of a text, from libqrencode.
class QrSymbol
{
public:
    explicit QrSymbol(const QString &text);

    bool isNull() const { return m_width == 0; }
    // Modules per side; 0 when the text could not be encoded.
    int width() const { return m_width; }
    bool isDark(int x, int y) const;

    // The symbol with a quiet zone of four modules, dark on light, scaled to whole pixels per
    // module and centred in a square of side pixels; a light square for a null symbol.
    QImage toImage(int side, const QColor &dark = Qt::black, const QColor &light = Qt::white) const;

private:
    int m_width = 0;
    QVector<bool> m_modules; // row by row
};

} // namespace Viroz
