#include "cache/sqltransaction.h"

#include "cache/localdatabase.h"

namespace Viroz {

namespace {
// Savepoints rather than BEGIN, so that transactions nest; the outermost one opens and commits
// the real transaction.
const QString kBegin = QStringLiteral("SAVEPOINT viroz_transaction");
const QString kRelease = QStringLiteral("RELEASE viroz_transaction");
const QString kRollback = QStringLiteral("ROLLBACK TO viroz_transaction");
} // namespace

SqlTransaction::SqlTransaction(LocalDatabase &database)
    : m_database(database)
{
    m_active = m_database.exec(kBegin);
}

SqlTransaction::~SqlTransaction()
{
    rollback();
}

bool SqlTransaction::commit()
{
    if (!m_active || !m_database.exec(kRelease))
        return false;
    m_active = false;
    return true;
}

void SqlTransaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // After some errors SQLite has already rolled the whole transaction back and the savepoint
    // is gone; both statements then fail harmlessly.
    m_database.exec(kRollback);
    m_database.exec(kRelease);
}

} // namespace Viroz
