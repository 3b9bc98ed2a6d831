#pragma once

#include <QtTest>

namespace Viroz::Test {

// For a test class whose functions are the steps of one story, each starting where the one before
// left the fixture (a server's lists, a signed-in session, a page's state). Once a step has failed,
// the later ones would each wait out their timeouts on what the failure left behind: they are
// skipped at once instead. The class calls noteOutcome() from cleanup() and
// VIROZ_SKIP_AFTER_FAILED_STEP from init().
class TestSteps
{
public:
    void noteOutcome() { m_failed = m_failed || QTest::currentTestFailed(); }
    bool earlierStepFailed() const { return m_failed; }

private:
    bool m_failed = false;
};

} // namespace Viroz::Test

// From init() only: QSKIP there skips the step, its data rows included.
#define VIROZ_SKIP_AFTER_FAILED_STEP(steps)                                                        \
    do {                                                                                           \
        if ((steps).earlierStepFailed())                                                           \
            QSKIP("an earlier step failed, and this one starts where that one left off");          \
    } while (false)
