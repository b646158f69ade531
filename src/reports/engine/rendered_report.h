#pragma once

#include "reports/engine/frame.h"
#include "reports/engine/page_setup.h"
#include "reports/engine/report_font.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVector>

namespace report {

// One positioned piece of a finished page: a text, a shaded or framed
// rectangle, or both. The rectangle is in millimetres from the paper's
// top-left corner.
struct PageElement
{
    QRectF rectMm;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor textColor = Qt::black;
    QColor background;  // invalid: transparent
    Frame frame;
};

struct Page
{
    QVector<PageElement> elements;  // in drawing order
};

// A generated report, ready to be painted, printed or saved.
struct RenderedReport
{
    PageSetup pageSetup;
    QVector<Page> pages;
};

}  // namespace report
