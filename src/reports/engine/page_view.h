#pragma once

#include "reports/engine/rendered_report.h"

#include <QWidget>

namespace report {

// One page of a report drawn on white paper at a given scale.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(const RenderedReport &report, QWidget *parent = nullptr);

    void setPageIndex(int pageIndex);
    void setPixelsPerMm(double pixelsPerMm);
    double pixelsPerMm() const { return m_pixelsPerMm; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const RenderedReport &m_report;
    int m_pageIndex = 0;
    double m_pixelsPerMm = 3.0;
};

}  // namespace report
