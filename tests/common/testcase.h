#pragma once

#include <QObject>

namespace Viroz::Test {

// The base of every test class. A test function that fails leaves its fixture (a server's lists,
// a signed-in session, a page's state) as the failure left it, and the functions after it would
// each wait out their timeouts on that: once one has failed, the later ones are skipped at once,
// so that a test stops at its first failure. A class with its own init() starts it with
// `if (!startStep()) return;`, and one with its own cleanup() starts it with `endStep();`.
class TestCase : public QObject
{
    Q_OBJECT

public:
    explicit TestCase(QObject *parent = nullptr);

protected:
    // False, having skipped the function about to run, once an earlier one has failed.
    bool startStep();
    // Notes whether the function just run failed.
    void endStep();

private slots:
    void init();
    void cleanup();

private:
    bool m_failed = false;
};

} // namespace Viroz::Test
