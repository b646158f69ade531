#pragma once

#include "data/Dataset.h"
#include "data/StatementTimeLimit.h"

#include <memory>

// The query of one report or export run: a dataset of its own on the module's connection, under
// the reports' statement time limit while it lives, its rows freed when the run ends.
class ReportQuery
{
public:
    static constexpr int LimitMs = 10 * 60 * 1000;

    ReportQuery(DataModule &data, const QString &name);

    Dataset &operator*() const { return *m_query; }
    Dataset *operator->() const { return m_query.get(); }

private:
    StatementTimeLimit m_limit;  // lifted after the query is gone
    std::unique_ptr<Dataset> m_query;
};
