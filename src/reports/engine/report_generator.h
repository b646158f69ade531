#pragma once

#include "reports/engine/page_sink.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/report_data.h"
#include "reports/engine/report_layout.h"

#include <memory>

namespace report {

// Lays the data out on pages. The rows are walked once in their order:
// when a group's break value changes, the footers of that group and of the
// groups inside it print (innermost first), then their headers (outermost
// first); then the detail bands, after which the row is added to every
// aggregate. Page breaks fall between bands. Even without rows there is one
// page with the title, the column headers and the summary. Each text is fitted to its
// item's box (see fitText), so the fonts are measured: a QGuiApplication must exist.
//
// The pages are laid out one at a time, each handed on as soon as it is complete, so a caller
// shows or writes the first pages before the last are laid out. The layout and the data must
// outlive the generator. A layout that prints the number of pages is laid out once more
// beforehand to count them.
//
// Throws ReportError (or its ExpressionError) when the layout does not fit
// the data: a bad expression, an unknown field, a bad mask, a footer whose
// group has no header.
class ReportGenerator
{
public:
    ReportGenerator(const ReportLayout &layout, const ReportData &data);
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator &) = delete;
    ReportGenerator &operator=(const ReportGenerator &) = delete;

    // Lays out rows until the next page is complete and hands it to `sink`; false, with nothing
    // handed on, once the last page has been.
    bool layOutPage(PageSink &sink);
    bool hasMorePages() const;

private:
    class Pages;
    std::unique_ptr<Pages> m_pages;
};

// Every page at once, handed to `sink` one by one.
void generateReport(const ReportLayout &layout, const ReportData &data, PageSink &sink);
// Every page at once, kept.
RenderedReport generateReport(const ReportLayout &layout, const ReportData &data);

}  // namespace report
