#pragma once

#include "data/Clock.h"
#include "reports/ReportPresenter.h"
#include "support/RecordingMessages.h"
#include "ui/Services.h"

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
    void present(const report::RenderedReport &pages, report::ReportPreview::ZoomMode zoom) override
    {
        ++presented;
        if (onPresent)
            onPresent(pages, zoom);
    }
    std::function<void(const report::RenderedReport &, report::ReportPreview::ZoomMode)> onPresent;
    int presented = 0;
};

// The fakes of everything the program gets from outside, as main hands it down.
struct TestServices
{
    RecordingMessages messages;
    TestClock clock;
    RecordingPresenter reports;
    Services services{messages, clock, reports};
};
