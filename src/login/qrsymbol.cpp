/*
 * Encodes text as UTF-8 through libqrencode, copies the modules into a vector and paints the dark
 * ones as filled squares.
 */
#include "login/qrsymbol.h"

#include <QPainter>

#include <qrencode.h>

namespace Viroz {

namespace {

constexpr int kQuietZone = 4;

} // namespace

QrSymbol::QrSymbol(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QRcode *code = QRcode_encodeData(
        bytes.size(), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M);
    if (!code)
        return;
    m_width = code->width;
    m_modules.resize(m_width * m_width);
    // Only the lowest bit of each byte tells dark from light; the others describe the module's
    // role.
    for (int i = 0; i < m_modules.size(); ++i)
        m_modules[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
}

bool QrSymbol::isDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_width)
        return false;
    return m_modules.at(y * m_width + x);
}

QImage QrSymbol::toImage(int side, const QColor &dark, const QColor &light) const
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(light);
    const int modules = m_width + 2 * kQuietZone;
    // Whole division keeps all modules the same size. For side 180 and width 33 there are 41
    // modules with the quiet zone, so scale is 4, 16 pixels are left over and origin is 8 + 16 =
    // 24.
    const int scale = m_width > 0 ? side / modules : 0;
    if (scale <= 0)
        return image;
    const int origin = (side - scale * modules) / 2 + scale * kQuietZone;
    QPainter painter(&image);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (isDark(x, y))
                painter.fillRect(origin + x * scale, origin + y * scale, scale, scale, dark);
        }
    }
    return image;
}

} // namespace Viroz
