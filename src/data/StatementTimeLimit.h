#pragma once

class DataModule;

// For the length of a scope, no statement of the module's session may run longer than the
// limit; the server cancels it with an error.
class StatementTimeLimit
{
public:
    StatementTimeLimit(DataModule &data, int milliseconds);
    ~StatementTimeLimit();
    StatementTimeLimit(const StatementTimeLimit &) = delete;
    StatementTimeLimit &operator=(const StatementTimeLimit &) = delete;

private:
    DataModule &m_data;
};
