#pragma once

#include "reports/ReportOutput.h"
#include "reports/engine/paged_report.h"
#include "reports/engine/report_preview.h"

#include <functional>

class Messages;

// Shows a report to the user, laid out as far as it is looked at. Tests install their own to
// look at the pages instead.
class ReportPresenter
{
public:
    virtual ~ReportPresenter() = default;
    virtual void present(report::PagedReport &report, report::ReportPreview::ZoomMode zoom) = 0;
};

// The preview window, modal over the active window, until the user closes it.
class PreviewPresenter final : public ReportPresenter
{
public:
    void present(report::PagedReport &report, report::ReportPreview::ZoomMode zoom) override;
};

// Reads a report's rows under the wait cursor and shows it at page width; a report that cannot
// be laid out is reported under "Ошибка" instead.
void previewReport(Messages &messages, ReportPresenter &presenter, const std::function<PreparedReport()> &prepare);
