#pragma once

class Connection;

// One transaction on a connection: begun on construction, committed by commit(), rolled back
// when the scope ends without a commit (a return or an exception).
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DatabaseError when the server refuses the commit; the transaction is over either way.
    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};
