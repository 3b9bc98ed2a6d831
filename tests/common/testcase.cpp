#include "testcase.h"

#include <QtTest>

namespace Viroz::Test {

TestCase::TestCase(QObject *parent)
    : QObject(parent)
{ }

bool TestCase::startStep()
{
    if (!m_failed)
        return true;
    // From init(), a skip skips the function and every data row of it.
    QTest::qSkip(
        "an earlier function failed: this one would start where it left off", __FILE__, __LINE__);
    return false;
}

TestCase::StepEnd TestCase::endStep()
{
    noteFailure();
    return StepEnd(this);
}

void TestCase::noteFailure()
{
    m_failed = m_failed || QTest::currentTestFailed();
}

void TestCase::init()
{
    startStep();
}

void TestCase::cleanup()
{
    noteFailure();
}

} // namespace Viroz::Test

#include "moc_testcase.cpp"
