#pragma once

#include "cache/cachemanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

namespace WidgetTest {

// The cache manager opens its database under the home folder: point that at a temporary
// folder before the first use, then apply a skin (1 dark, 2 classic).
inline Viroz::CacheManager *setUpCache(QTemporaryDir &home, int skin = 1)
{
    qputenv("HOME", home.path().toUtf8());
    Viroz::CacheManager *cache = Viroz::CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
    return cache;
}

// Renders a widget as it shows on screen, at one device pixel per pixel.
inline QImage grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Saves a screen into the build folder for people to look at.
inline QString savePng(const QImage &image, const QString &name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    image.save(path, "PNG");
    return path;
}

inline bool near(QRgb a, const QColor &b, int tolerance = 8)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace WidgetTest
