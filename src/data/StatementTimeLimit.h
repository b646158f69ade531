#pragma once

class DataModule;

// For the length of a scope, no statement of the module's session may run longer than the
// limit; the server cancels it with an error. Reports and exports read a year at most, well
// within it, and never hold the session for ever.
class StatementTimeLimit
{
public:
    static constexpr int ReportMs = 10 * 60 * 1000;

    StatementTimeLimit(DataModule &data, int milliseconds);
    ~StatementTimeLimit();
    StatementTimeLimit(const StatementTimeLimit &) = delete;
    StatementTimeLimit &operator=(const StatementTimeLimit &) = delete;

private:
    DataModule &m_data;
};
