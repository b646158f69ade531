#pragma once

#include "data/Clock.h"
#include "reports/ReportPresenter.h"
#include "services/Services.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/RecordingMessages.h"

#include <functional>

// A clock that shows the day a test sets.
class TestClock final : public Clock
{
public:
    QDate today() const override { return day; }
    QDate day = QDate::currentDate();
};

// Hands every report to the test instead of showing the preview.
class RecordingPresenter final : public ReportPresenter
{
public:
    void present(report::PagedReport &report, report::ReportPreview::ZoomMode zoom) override
    {
        ++presented;
        report.layOutAll();
        if (onPresent)
            onPresent(report.pages(), zoom);
    }
    std::function<void(const report::RenderedReport &, report::ReportPreview::ZoomMode)> onPresent;
    int presented = 0;
};

// Keeps every workbook it is asked to show instead of writing it; `installed` false behaves
// as a desktop without any spreadsheet application.
class RecordingSpreadsheet final : public Spreadsheet
{
public:
    bool installed = true;
    QVector<Workbook> shown;
    QStringList shownTitles;

protected:
    bool canStart() override { return installed; }
    void present(const Workbook &workbook, const QString &title) override
    {
        shown << workbook;
        shownTitles << title;
    }
};

// The fakes of everything the program gets from outside, as main hands it down.
struct TestServices
{
    RecordingMessages messages;
    TestClock clock;
    RecordingPresenter reports;
    RecordingSpreadsheet spreadsheet;
    RecordingSpreadsheet hoursSpreadsheet;
    Services services{messages, clock, reports, spreadsheet, hoursSpreadsheet};
};
