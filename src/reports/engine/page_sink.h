#pragma once

#include "reports/engine/rendered_report.h"

namespace report {

// Takes a report's pages one by one as they are laid out, so a long report need not be held
// whole: a PDF writes each page and lets it go, the preview keeps them.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual void addPage(Page &&page) = 0;
};

// Keeps every page it is given.
class PageCollector final : public PageSink
{
public:
    explicit PageCollector(RenderedReport &report)
        : m_report(report)
    {}
    void addPage(Page &&page) override { m_report.pages.append(std::move(page)); }

private:
    RenderedReport &m_report;
};

}  // namespace report
