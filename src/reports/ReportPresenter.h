#pragma once

#include "reports/engine/rendered_report.h"
#include "reports/engine/report_preview.h"

#include <functional>

class Messages;

// Shows a generated report to the user. Tests install their own to look at the pages instead.
class ReportPresenter
{
public:
    virtual ~ReportPresenter() = default;
    virtual void present(const report::RenderedReport &pages, report::ReportPreview::ZoomMode zoom) = 0;
};

// The preview window, modal over the active window, until the user closes it.
class PreviewPresenter final : public ReportPresenter
{
public:
    void present(const report::RenderedReport &pages, report::ReportPreview::ZoomMode zoom) override;
};

// Generates a report under the wait cursor and shows it at page width; a report that cannot be
// laid out is reported under "Ошибка" instead.
void previewReport(Messages &messages, ReportPresenter &presenter,
                   const std::function<report::RenderedReport()> &generate);
