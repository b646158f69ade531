#include "reports/engine/page_setup.h"

namespace report {

QSizeF PageSetup::paperSizeMm() const
{
    const QSizeF portrait = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QPageLayout PageSetup::pageLayout() const
{
    // The layout positions everything from the paper's corner, so the
    // device itself gets no margins.
    QPageLayout layout(QPageSize(paper), orientation, QMarginsF(), QPageLayout::Millimeter);
    // Printers refuse zero margins in the standard mode; the report keeps
    // clear of the edges by its own margins anyway.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

}  // namespace report
