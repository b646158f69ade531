#pragma once

#include "reports/ReportQueries.h"
#include "reports/engine/report_layout.h"

// Printed layouts of the five reports. The period reports carry a title label "QRLabel1",
// the hours sheet a month label "QRLabel33"; their texts are set before generating.
report::ReportLayout periodReportLayout(PeriodReport report);
report::ReportLayout hoursSheetLayout();

// The title of a period report: its prefix, the first day, " по ", the day after the period.
QString periodReportTitle(PeriodReport report, const QDate &from, const QDate &to);
// The month's name as the hours sheet's month list shows it: "Январь" … "Декабрь".
QString monthName(int month);
// The month label of the hours sheet: the month's name, the year and " г.".
QString hoursSheetMonthLabel(int month, int year);

// Prints a colour code: " (грунт)" for 1, " (RAL: code)" above 1, a blank otherwise.
inline constexpr const char *ColourExpression = "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')";
