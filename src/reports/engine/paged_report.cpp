/*
 * Lays out pages on demand through a ReportGenerator whose pages a PageCollector appends to
 * m_pages; when nothing is left, it drops the generator and the data.
 */
#include "reports/engine/paged_report.h"

namespace report {

PagedReport::PagedReport(ReportLayout layout, ReportData data)
    : m_layout(std::move(layout))
    , m_data(std::move(data))
    , m_generator(std::make_unique<ReportGenerator>(m_layout, m_data))
{
    m_pages.pageSetup = m_layout.page;
}

// Without a generator the report counts as complete at once and layOutNextPage returns false.
PagedReport::PagedReport(RenderedReport pages)
    : m_pages(std::move(pages))
{}

PagedReport::~PagedReport() = default;

bool PagedReport::layOutNextPage()
{
    if (!m_generator)
        return false;
    m_generator->layOutPage(m_collector);
    if (!m_generator->hasMorePages()) {
        // Every page is out: the rows and the generator's state are no longer needed.
        m_generator.reset();
        m_data = ReportData();
    }
    return true;
}

void PagedReport::layOutTo(int index)
{
    // Example: index 4 with 2 pages laid out keeps going until 5 pages exist or the generator runs
    // out.
    while (pageCount() <= index && layOutNextPage()) {
    }
}

void PagedReport::layOutAll()
{
    while (layOutNextPage()) {
    }
}

}  // namespace report
