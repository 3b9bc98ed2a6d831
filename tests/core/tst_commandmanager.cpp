#include "common/testcase.h"
#include "core/action.h"
#include "core/commandmanager.h"
#include "core/historycommand.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace Viroz;

namespace {

// Answers texts that tell which of its operations ran.
class NamedCommand : public Command
{
public:
    explicit NamedCommand(std::string name)
        : m_name(std::move(name))
    { }
    std::string info() override { return "info" + m_name; }
    std::string undo() override { return "undo" + m_name; }
    std::string redo() override { return "redo" + m_name; }

private:
    std::string m_name;
};

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

class TestCommandManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void historyCommandAnswersInstanceText()
    {
        Action action;
        action.setInstanceName("kline");
        action.setDisplayName("K线");
        QCOMPARE(q(action.getDisplayName()), QStringLiteral("K线"));
        HistoryCommand command(&action);
        // The answer carries the instance name, not the display name set above, and is the same
        // for all three operations.
        QCOMPARE(q(command.info()), QStringLiteral(R"({"instance":"kline"})"));
        QCOMPARE(q(command.undo()), QStringLiteral(R"({"instance":"kline"})"));
        QCOMPARE(q(command.redo()), QStringLiteral(R"({"instance":"kline"})"));
    }

    void emptyManager()
    {
        CommandManager manager;
        QCOMPARE(manager.getCurrentIndex(), -1);
        QVERIFY(manager.undo().empty());
        QVERIFY(manager.redo().empty());
        QCOMPARE(manager.getCurrentIndex(), -1);
    }

    void undoAndRedo()
    {
        // The test owns the commands and gives the manager plain pointers. Declared before the
        // manager, the owner is destroyed after it, so the pointers stay good for the manager's
        // whole life.
        std::vector<std::unique_ptr<NamedCommand>> owned;
        CommandManager manager;
        for (const char *name : { "0", "1", "2" }) {
            owned.push_back(std::make_unique<NamedCommand>(name));
            manager.addCommand(owned.back().get());
        }
        QCOMPARE(manager.getCurrentIndex(), 2);

        // From position 2, undo joins the info of the command being left (2) with the undo text of
        // the one before it (1), then moves to 1.
        QCOMPARE(q(manager.undo()), QStringLiteral(R"({"preCommand":info2, "command":undo1})"));
        QCOMPARE(manager.getCurrentIndex(), 1);
        QCOMPARE(q(manager.redo()), QStringLiteral("redo2"));
        QCOMPARE(manager.getCurrentIndex(), 2);
        QVERIFY(manager.redo().empty());
        QCOMPARE(manager.getCurrentIndex(), 2);

        QVERIFY(!manager.undo().empty());
        QVERIFY(!manager.undo().empty());
        QCOMPARE(manager.getCurrentIndex(), 0);
        QVERIFY(manager.undo().empty());
        QCOMPARE(manager.getCurrentIndex(), 0);

        // A command added after undoing goes to the end; the position moves up by one.
        owned.push_back(std::make_unique<NamedCommand>("3"));
        manager.addCommand(owned.back().get());
        QCOMPARE(manager.getCurrentIndex(), 1);
        // The list is now 0, 1, 2, 3 and the position 1, so redo gives 2. Adding a command does
        // not drop those that were undone.
        QCOMPARE(q(manager.redo()), QStringLiteral("redo2"));

        // Position -1 gives redo nothing, although the manager holds four commands.
        manager.setCurrentIndex(-1);
        QVERIFY(manager.redo().empty());
        QCOMPARE(manager.getCurrentIndex(), -1);
    }

    void singleCommandCannotUndo()
    {
        NamedCommand only("0");
        CommandManager manager;
        manager.addCommand(&only);
        QCOMPARE(manager.getCurrentIndex(), 0);
        // Undo needs a command before the current one to return to, and position 0 has none.
        QVERIFY(manager.undo().empty());
        QCOMPARE(manager.getCurrentIndex(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCommandManager)
#include "tst_commandmanager.moc"
