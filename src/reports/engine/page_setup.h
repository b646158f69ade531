#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace report {

struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};

    // Paper size as it lies for the orientation, in millimetres.
    QSizeF paperSizeMm() const;
    QPageLayout pageLayout() const;
};

}  // namespace report
