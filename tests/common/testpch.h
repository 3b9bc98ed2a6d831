// Precompiled once per test folder and reused by each of its tests (viroz_tests): the standard
// library's and Qt's headers make up nearly all of what a test's source has the compiler parse.
// Only the Qt modules the folder's tests link are taken. Never Viroz's own headers: a change to
// one would rebuild the header and every test of the folder.
#pragma once

#include <QtCore>
#include <QtTest>
#ifdef QT_GUI_LIB
#include <QtGui>
#endif
#ifdef QT_WIDGETS_LIB
#include <QtWidgets>
#endif
#ifdef QT_NETWORK_LIB
#include <QtNetwork>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>
