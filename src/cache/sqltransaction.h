#pragma once

namespace Viroz {

class LocalDatabase;

// A scoped transaction on the local database: everything run between construction and
// commit() is applied together or not at all. Rolls back when it goes away uncommitted.
// Transactions nest; an inner one that rolls back undoes only its own work, and nothing reaches
// the file before the outermost one commits.
class SqlTransaction
{
public:
    explicit SqlTransaction(LocalDatabase &database);
    ~SqlTransaction();

    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    // True from a successful start until commit() or rollback().
    bool isActive() const { return m_active; }
    // False when the transaction was not active or could not be committed; it then stays
    // active, and is rolled back by rollback() or the destructor.
    bool commit();
    void rollback();

private:
    LocalDatabase &m_database;
    bool m_active = false;
};

} // namespace Viroz
