#pragma once

#include "data/Dataset.h"
#include "data/StatementTimeLimit.h"

#include <memory>

// The query of one report or export run: a dataset of its own on the module's connection, under
// the reports' statement time limit and with the reports' working memory while it lives, its
// rows freed when the run ends.
class ReportQuery
{
public:
    static constexpr int LimitMs = 10 * 60 * 1000;
    // Enough for the sorts of a year's records, shared out among the server's parallel workers,
    // to stay in memory instead of spilling to disk, as they do at the server's default from
    // about 100,000 records. Not more: where one sort of the whole year seems to fit, the
    // planner gives up its parallel workers, the sort spills after all and a year's worker
    // report takes half as long again.
    static constexpr const char *WorkingMemory = "64MB";

    ReportQuery(DataModule &data, const QString &name);
    ~ReportQuery();
    ReportQuery(const ReportQuery &) = delete;
    ReportQuery &operator=(const ReportQuery &) = delete;

    Dataset &operator*() const { return *m_query; }
    Dataset *operator->() const { return m_query.get(); }

private:
    DataModule &m_data;
    StatementTimeLimit m_limit;  // lifted after the query is gone
    std::unique_ptr<Dataset> m_query;
};
