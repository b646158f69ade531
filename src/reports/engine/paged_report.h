#pragma once

#include "reports/engine/rendered_report.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_generator.h"
#include "reports/engine/report_layout.h"

#include <memory>

namespace report {

// A report laid out as far as it has been asked for: the preview shows the first page of a year
// before its last page is laid out, and keeps every page once laid out, so the engine never
// lays a page out twice however often it is shown.
class PagedReport
{
public:
    // Compiles the layout against the data; throws ReportError as the generator does.
    PagedReport(ReportLayout layout, ReportData data);
    // Pages laid out already.
    explicit PagedReport(RenderedReport pages);
    ~PagedReport();
    PagedReport(const PagedReport &) = delete;
    PagedReport &operator=(const PagedReport &) = delete;

    const PageSetup &pageSetup() const { return m_pages.pageSetup; }
    // The pages laid out so far; all of them once isComplete().
    int pageCount() const { return int(m_pages.pages.size()); }
    bool isComplete() const { return !m_generator; }
    const RenderedReport &pages() const { return m_pages; }

    // Lays out the next page; false when every page was laid out already.
    bool layOutNextPage();
    // Lays out pages until page `index` (from 0) exists or the report ends.
    void layOutTo(int index);
    void layOutAll();

private:
    ReportLayout m_layout;
    ReportData m_data;
    RenderedReport m_pages;
    PageCollector m_collector{m_pages};
    std::unique_ptr<ReportGenerator> m_generator;  // gone once every page is laid out
};

}  // namespace report
