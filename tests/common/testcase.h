#pragma once

#include <QObject>

namespace Viroz::Test {

// The base of every test class. A test function that fails leaves its fixture (a server's lists,
// a signed-in session, a page's state) as the failure left it, and the functions after it would
// each wait out their timeouts on that: once one has failed, the later ones are skipped at once,
// so that a test stops at its first failure. A class with its own init() starts it with
// `if (!startStep()) return;`, and one with its own cleanup() starts it with
// `const auto step = endStep();`: a teardown that fails (a server that will not stop, a session
// that stays signed in) leaves the same wreck, and it is noted as the cleanup returns, however it
// returns.
class TestCase : public QObject
{
    Q_OBJECT

public:
    explicit TestCase(QObject *parent = nullptr);

protected:
    // Notes, as it goes out of scope, whether the function or its cleanup failed.
    class StepEnd
    {
    public:
        explicit StepEnd(TestCase *test)
            : m_test(test)
        { }
        ~StepEnd() { m_test->noteFailure(); }
        StepEnd(const StepEnd &) = delete;
        StepEnd &operator=(const StepEnd &) = delete;

    private:
        TestCase *m_test;
    };

    // False, having skipped the function about to run, once an earlier one has failed.
    bool startStep();
    // Notes whether the function just run failed, and again as the cleanup returns.
    [[nodiscard]] StepEnd endStep();

private slots:
    void init();
    void cleanup();

private:
    void noteFailure();

    bool m_failed = false;
};

} // namespace Viroz::Test
