/*
 * Begins a transaction on construction and rolls it back in the destructor unless commit() ran
 * first.
 */
#include "data/Transaction.h"

#include "data/Connection.h"

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (m_open)
        m_connection.rollback();
}

void Transaction::commit()
{
    // Cleared before committing, so a commit that throws gets no rollback.
    m_open = false;
    m_connection.commit();
}
