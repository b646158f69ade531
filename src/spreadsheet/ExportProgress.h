#pragma once

#include <QString>

#include <functional>

// Told the rows written so far and how many there are, after the header and after each row.
using ExportProgress = std::function<void(int written, int total)>;

// "Excel (k из N)": the export buttons' progress caption.
QString exportCaption(int written, int total);
