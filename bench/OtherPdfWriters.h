#pragma once

#include "reports/engine/rendered_report.h"

#include <QString>

// The PDF writers the report benchmark sets beside ours, drawing the same positioned pages:
// Qt's PDF engine through the painter that the preview and printing use, and cairo's PDF
// surface with its own font subsetting.
bool saveQtPdf(const report::RenderedReport &report, const QString &path);
bool saveCairoPdf(const report::RenderedReport &report, const QString &path);
