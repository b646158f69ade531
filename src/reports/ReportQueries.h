#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class Dataset;

// The period reports, in the launcher's order of buttons.
enum class PeriodReport { Workers, Products, WorkersDetail, ProductsDetail };

// Product kind choice of the launcher: all rows, finished products only (naimen 0), blanks only (naimen 1).
enum class ProductKind { All = 0, Finished = 1, Blanks = 2 };

// The statement of a period report, with the date parameters :data1 (inclusive) and :data2 (exclusive).
QString periodReportSql(PeriodReport report);
// The product summary of the spreadsheet export: the products report with the mass unrounded.
QString productSummarySql();
// The monthly hours sheet: one row per worker, hours of all shifts summed day by day; :mnth, :yea.
QString hoursSheetSql();

// Fills and opens a period report's dataset; every call reads the database anew.
void openPeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to, ProductKind kind);
// The product summary of a period for the spreadsheet, with the kind filter.
void openProductSummary(Dataset &query, const QDate &from, const QDate &to, ProductKind kind);
void openHoursSheet(Dataset &query, int month, int year);

// The kind filter keeps rows by their `naimen` column; "Все" keeps every row. A row without a
// kind is printed as blanks, like kind 2, and like it belongs to neither choice.
bool keepsKind(ProductKind kind, const QVariant &naimen);
