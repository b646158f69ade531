#include "data/ReportQuery.h"

#include "data/DataModule.h"

ReportQuery::ReportQuery(DataModule &data, const QString &name)
    : m_limit(data, LimitMs)
    , m_query(data.newQuery(name))
{}
