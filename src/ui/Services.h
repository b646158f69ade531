#pragma once

class Clock;
class Messages;
class ReportPresenter;
class Spreadsheet;

// What the windows need from outside the program: handed down from main, so tests and the
// benchmark install fakes through the same struct.
struct Services
{
    Messages &messages;
    const Clock &clock;
    ReportPresenter &reports;
    // The spreadsheet writer of the report launcher and the one of the hours sheet: each keeps
    // its own workbook.
    Spreadsheet &spreadsheet;
    Spreadsheet &hoursSpreadsheet;
};
