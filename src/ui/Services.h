#pragma once

class Clock;
class Messages;
class ReportPresenter;

// What the windows need from outside the program: handed down from main, so tests and the
// benchmark install fakes through the same struct.
struct Services
{
    Messages &messages;
    const Clock &clock;
    ReportPresenter &reports;
};
